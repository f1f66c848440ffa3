// Where the parameter store came from, what in it is unsaved, and keeping it
// over a link loss.
#include "ControllerFixture.h"
#include "registers/ParameterFile.h"
#include "registers/RegisterText.h"

#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QString fixture()
{
    return QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par");
}

} // namespace

class StoreSource : public ControllerFixture {
protected:
    // Answers the oldest request only.
    void answerOne()
    {
        const auto p = fake->pending();
        ASSERT_FALSE(p.isEmpty());
        const FakeModbusMaster::Request r = *p.first();
        if (r.function == 3)
            fake->completeNext(srNormalReply, readValues(r.start, r.count));
        else
            fake->completeNext(srNormalReply);
    }
    // The link drops (the controller went silent) and the search starts over.
    void dropLink()
    {
        fake->close();
        ASSERT_FALSE(link->orvaneFound);
    }
    QTemporaryDir dir;
};

// A file opened while a read runs (another model's) stays the file: the
// read's late replies neither fill the store nor make it the controller's.
TEST_F(StoreSource, AFileOpenedMidReadIsNotMixedWithTheRead)
{
    identify();
    ASSERT_EQ(controller->ReadAll(), TReadOutcome::Started);
    answerAll(); // the identification and what it starts
    ASSERT_TRUE(WaitUntil([&] { return !fake->pending().isEmpty(); }, 30000));
    answerOne(); // 5001 x 70: the chain asks for 5071 next
    ASSERT_TRUE(controller->reading());

    ASSERT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
    EXPECT_FALSE(controller->reading());
    answerAll();
    EXPECT_FALSE(log().contains(QStringLiteral("3:1201:105"))) << log().join(u' ').toStdString();
    EXPECT_EQ(controller->storeSource, TStoreSource::File);
    EXPECT_EQ(controller->Parametro[71], 213); // the file's, not the controller's 142
    EXPECT_EQ(controller->maxVal[140], 1140);
    EXPECT_EQ(controller->moduloAberto, (100u << 16) | 101u);
    QSignalSpy refused(controller.get(), &TController::sendIncompatible);
    EXPECT_FALSE(controller->SendAll());
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(controller->StoreDescription().contains(QStringLiteral("parameters.par")));
}

TEST_F(StoreSource, OnlyAReadThatFilledTheStoreMakesItTheControllers)
{
    EXPECT_EQ(controller->storeSource, TStoreSource::None);
    identify();
    EXPECT_EQ(controller->storeSource, TStoreSource::None);
    readAll();
    EXPECT_EQ(controller->storeSource, TStoreSource::Controller);
    EXPECT_EQ(controller->StoreDescription(), controller->idLine);

    // A read stopped half way leaves the file as it was.
    ASSERT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
    const QString fileLine = controller->StoreDescription();
    EXPECT_TRUE(fileLine.contains(QStringLiteral("parameters.par")));
    controller->ReadAllSideMenu();
    answerAll(TController::kMaxStart);
    EXPECT_EQ(controller->storeSource, TStoreSource::File);
    EXPECT_EQ(controller->StoreDescription(), fileLine);
}

// A read started over an open file (with an edit in it) that stops anywhere,
// refused block or lost link, leaves the file's set whole: values, limits,
// names, model, and the edit still unsaved.
TEST_F(StoreSource, AReadThatStopsHalfWayLeavesTheOpenFileWhole)
{
    const int stops[] = {5071, TController::kMaxStart, 4000, 3001, 3101, 3201, 0 /* the link drops */};
    for (const int stop : stops) {
        SCOPED_TRACE(stop);
        SetUp();
        identify();
        ASSERT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
        controller->SetParametro(60, 777);
        const TParameterFileData before = controller->ParameterSet();
        const QString description = controller->StoreDescription();
        QSignalSpy kept(controller.get(), &TController::storeRestoredAfterRead);

        ASSERT_EQ(controller->ReadAll(), TReadOutcome::Started);
        answerAll(); // the identification: the controller's own words come in
        ASSERT_TRUE(WaitUntil([&] { return !fake->pending().isEmpty(); }, 30000));
        if (stop) {
            answerAll(stop);
        } else {
            answerOne();
            answerOne();
            dropLink();
        }
        EXPECT_FALSE(controller->reading());
        EXPECT_EQ(kept.count(), 1);
        const TParameterFileData after = controller->ParameterSet();
        EXPECT_EQ(after.Parametro, before.Parametro);
        EXPECT_EQ(after.minVal, before.minVal);
        EXPECT_EQ(after.maxVal, before.maxVal);
        EXPECT_EQ(after.StringEA, before.StringEA);
        EXPECT_EQ(after.StringSA, before.StringSA);
        EXPECT_EQ(after.StringMot, before.StringMot);
        EXPECT_EQ(after.Hold, before.Hold);
        EXPECT_EQ(controller->storeSource, TStoreSource::File);
        EXPECT_EQ(controller->StoreDescription(), description);
        EXPECT_TRUE(controller->loaded);
        EXPECT_TRUE(controller->HasUnsavedChanges());
        // Nothing of the file may go out as if it were the controller's.
        EXPECT_FALSE(controller->fromModule);
        TearDown();
    }
    SetUp();
}

TEST_F(StoreSource, UnsavedMeansNeitherSentNorSaved)
{
    identify();
    readAll();
    EXPECT_FALSE(controller->HasUnsavedChanges());
    controller->SetParametro(60, 999);
    EXPECT_TRUE(controller->HasUnsavedChanges());
    ASSERT_TRUE(controller->SaveParameterFile(dir.filePath(QStringLiteral("a"))));
    EXPECT_FALSE(controller->HasUnsavedChanges());
    controller->SetParametro(61, 998);
    EXPECT_TRUE(controller->HasUnsavedChanges());
    // Set back by hand: nothing differs any more.
    controller->SetParametro(61, 122);
    EXPECT_FALSE(controller->HasUnsavedChanges());
    controller->SetParametro(62, 997);
    ASSERT_TRUE(controller->SendAll());
    answerAll();
    EXPECT_FALSE(controller->HasUnsavedChanges());

    ASSERT_EQ(controller->OpenParameterFile(fixture()), TFileOutcome::Opened);
    EXPECT_FALSE(controller->HasUnsavedChanges());
    controller->SetParametro(5, 7);
    EXPECT_TRUE(controller->HasUnsavedChanges());
}

// A bumped cable: the same controller back brings the edits back and Send
// sends them; another one (variant or device identifier) leaves them to be
// saved to a file, never sent.
TEST_F(StoreSource, ALinkLossKeepsTheStoreForTheSameController)
{
    struct Case {
        const char *what;
        quint16 variant;
        QString deviceId;
        bool same;
    };
    const Case cases[] = {
        {"same controller", 100, QStringLiteral("A1B2"), true},
        {"another variant", 101, QStringLiteral("A1B2"), false},
        {"another device", 100, QStringLiteral("FFFF"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        variant = 100;
        const TRegisterValues id = EncodeTextToRegisters(QStringLiteral("A1B2"));
        for (int i = 0; i < id.size(); ++i)
            regs[3301 + i] = id[i];
        identify();
        readAll();
        controller->SetParametro(60, 999);
        if (c.same)
            regs[5080] = 4321; // read again at identification for the monitoring screen
        dropLink();
        EXPECT_TRUE(controller->HasKeptStore());

        variant = c.variant;
        const TRegisterValues other = EncodeTextToRegisters(c.deviceId);
        for (int i = 0; i < other.size(); ++i)
            regs[3301 + i] = other[i];
        QSignalSpy restored(controller.get(), &TController::keptStoreRestored);
        QSignalSpy foreign(controller.get(), &TController::keptStoreForeign);
        identify();
        EXPECT_EQ(restored.count(), c.same ? 1 : 0);
        EXPECT_EQ(foreign.count(), c.same ? 0 : 1);
        if (c.same) {
            EXPECT_EQ(controller->Parametro[60], 999);
            EXPECT_EQ(controller->Parametro[80], 160);
            EXPECT_EQ(controller->storeSource, TStoreSource::Controller);
            ASSERT_TRUE(controller->SendAll());
            answerAll();
            EXPECT_EQ(regs[5060], 999);
        } else {
            EXPECT_EQ(controller->storeSource, TStoreSource::None);
            EXPECT_FALSE(controller->SendAll());
            EXPECT_EQ(regs[5060], 120);
            QString written;
            ASSERT_TRUE(controller->SaveKeptStore(dir.filePath(QStringLiteral("kept")), &written));
            TParameterFileData saved;
            ASSERT_TRUE(ReadParameterFile(written, saved, nullptr));
            EXPECT_EQ(saved.Parametro[60], 999);
            EXPECT_EQ(saved.Hold[1], 100); // the variant the edits belong to
            EXPECT_FALSE(controller->HasKeptStore());
        }
        TearDown();
    }
    SetUp();
}
