/*
 * Tests how the controller turns the 25-register identification reply into link and controller
 * state, and which follow-up requests it sends. replyIdentification emits the fake master's
 * holdingRegistersRead signal directly, as if the read at 10001 had been answered. The controller
 * then writes the language code, reads 37000 when caps3 asks for it, and reads 3301 and 5080. Each
 * of these is answered in order through completeNext. The fixture opens the link and clears the
 * log first, so only the follow-ups are seen.
 */
#include "FakeModbusMaster.h"
#include "TestSupport.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"
#include "registers/RegisterText.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Fills the hold:: offsets of a 25-register block. The date word packs year 24 at bit 9, month 1
// at bit 5 and day 15, which shows as 240115 in the identification line; unit 42 shows as 00042.
TRegisterValues identBlock(quint16 model, quint16 variant, quint16 caps3 = 0, quint16 update = 0)
{
    TRegisterValues v(25, 0);
    v[hold::kModel] = model;
    v[hold::kVariant] = variant;
    v[hold::kUnit] = 42;
    v[hold::kDate] = quint16((24 << 9) | (1 << 5) | 15);
    v[hold::kCaps3] = caps3;
    v[hold::kUpdateCode] = update;
    return v;
}

} // namespace

class IdentificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        SetCurrentLanguage(lgEnglish);
        auto m = std::make_unique<FakeModbusMaster>();
        fake = m.get();
        link = std::make_unique<TControllerConnection>(nullptr, std::move(m));
        controller = std::make_unique<TController>(*link);
        link->ConnectTo(QStringLiteral("/dev/fake0"));
        link->TimerUsbTimer();
        link->TimerConnTimer();
        link->TimerUsb.stop();
        link->TimerLeitura.stop();
        ASSERT_EQ(fake->log(), QStringList{QStringLiteral("3:10001:25")});
        fake->clearLog();
    }

    void replyIdentification(const TRegisterValues &block)
    {
        TTransactionInfo info;
        info.Reply = srNormalReply;
        // Pending requests are dropped so each reply starts from an empty list.
        fake->requests.clear();
        emit fake->holdingRegistersRead(info, 10001, 25, block);
    }

    FakeModbusMaster *fake = nullptr;
    std::unique_ptr<TControllerConnection> link;
    std::unique_ptr<TController> controller;
};

TEST_F(IdentificationTest, RequestsGoOutInTheirOrder)
{
    struct Case {
        quint16 caps3;
        int language;
        QStringList expected;
    };
    // Bit 3 of caps3 adds a read of 20 registers at 37000 after the language write; the code
    // written to 19108 follows the current language.
    const Case cases[] = {
        {0, lgEnglish, {"6:19108:1=2201", "3:3301:10", "3:5080:10"}},
        {1u << 3, lgSpanish, {"6:19108:1=2202", "3:37000:20", "3:3301:10", "3:5080:10"}},
        {1u << 3, lgPortuguese, {"6:19108:1=2200", "3:37000:20", "3:3301:10", "3:5080:10"}},
    };
    for (const Case &c : cases) {
        SetCurrentLanguage(c.language);
        replyIdentification(identBlock(mcTesselA, 100, c.caps3));
        EXPECT_EQ(fake->log(), c.expected);
    }
}

TEST_F(IdentificationTest, IdentifiesTheLinkAndBuildsTheIdentificationLine)
{
    QSignalSpy identified(controller.get(), &TController::identified);
    replyIdentification(identBlock(mcTesselA, 100));
    EXPECT_EQ(identified.count(), 1);
    EXPECT_TRUE(link->orvaneFound);
    // The model code sits in the high 16 bits and the variant, 100, in the low 16.
    EXPECT_EQ(link->moduloConectado, (26625u << 16) | 100u);
    EXPECT_EQ(link->phase(), TLinkPhase::Connected);
    EXPECT_EQ(controller->contrModel(), QStringLiteral("TesselA"));
    EXPECT_EQ(controller->idLine, QStringLiteral("TesselA100-240115-00042"));
    EXPECT_EQ(controller->moduloAberto, 0u);
    EXPECT_FALSE(controller->FRequestPWD);
}

TEST_F(IdentificationTest, DeviceIdentifierFromTheControllerOrTheFallback)
{
    // The controller refuses 3301: the fallback stays, the old loader path too.
    QSignalSpy complete(controller.get(), &TController::identificationComplete);
    replyIdentification(identBlock(mcTesselA, 100));
    // Before 3301 answers, device_id already holds a fallback built from the identification block.
    EXPECT_EQ(controller->device_id, QStringLiteral("000000680101002A"));
    ASSERT_TRUE(fake->completeNext(srNormalReply)); // language write
    ASSERT_TRUE(fake->completeNext(srExceptionReply)); // 3301
    EXPECT_EQ(complete.count(), 0);
    ASSERT_TRUE(fake->completeNext(srNone)); // 5080 unanswered still completes the sequence
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(controller->device_id, QStringLiteral("000000680101002A"));
    EXPECT_TRUE(controller->oldFW);

    // A new link starts over; this controller answers with its own text.
    link->ResetToDisconnected();
    EXPECT_TRUE(controller->device_id.isEmpty());
    replyIdentification(identBlock(mcTesselA, 100));
    fake->completeNext(srNormalReply);
    // The text is padded to the 10 registers the 3301 read asks for.
    TRegisterValues text = EncodeTextToRegisters(QStringLiteral("TSA100-0042"));
    text.resize(10);
    ASSERT_TRUE(fake->completeNext(srNormalReply, text));
    EXPECT_EQ(controller->device_id, QStringLiteral("TSA100-0042"));
    EXPECT_FALSE(controller->oldFW);
}

TEST_F(IdentificationTest, UpdateCompatibilityCodeSelectsTheCurrentLoader)
{
    // A nonzero update compatibility code clears oldFW; zero sets it.
    replyIdentification(identBlock(mcTesselE, 830, 0, 0x0102));
    EXPECT_FALSE(controller->oldFW);
    replyIdentification(identBlock(mcTesselE, 830, 0, 0));
    EXPECT_TRUE(controller->oldFW);
}

TEST_F(IdentificationTest, PasswordWordAndNominalParameters)
{
    TRegisterValues block = identBlock(mcTesselB, 300);
    // A nonzero password word makes the controller ask for a password.
    block[hold::kPassword] = 0xBEEF;
    replyIdentification(block);
    EXPECT_TRUE(controller->FRequestPWD);
    EXPECT_FALSE(controller->senhaOk);
    // The language write, then 3301 refused, then the ten nominal values from 5080; value index 7,
    // 250, lands in Parametro[87].
    fake->completeNext(srNormalReply);
    fake->completeNext(srExceptionReply);
    TRegisterValues nominal{1, 2, 3, 4, 5, 6, 7, 250, 9, 10};
    ASSERT_TRUE(fake->completeNext(srNormalReply, nominal));
    EXPECT_EQ(controller->Parametro[87], 250);
    EXPECT_EQ(controller->oldPar[87], 0); // what the controller holds is read later
}

TEST_F(IdentificationTest, FailedRepliesAreIgnored)
{
    // An invalid frame leaves the link unidentified and sends no follow-up.
    TTransactionInfo info;
    info.Reply = srInvalidFrame;
    emit fake->holdingRegistersRead(info, 10001, 25, {});
    EXPECT_FALSE(link->orvaneFound);
    EXPECT_TRUE(fake->requests.isEmpty());
}
