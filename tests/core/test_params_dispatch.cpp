#include "ControllerFixture.h"

#include <QSignalSpy>

// The reply dispatcher row by row, and the parameter chain's rule of one
// request of its own out at a time.
class Dispatch : public ControllerFixture {
protected:
    // A read issued by someone other than the chains, answered at once.
    void replyTo(quint16 start, const TRegisterValues &values)
    {
        fake->ReadHoldingRegisters(start, quint16(values.size()));
        ASSERT_TRUE(fake->completeNext(srNormalReply, values));
    }
    static TRegisterValues ramp(int count, quint16 first)
    {
        TRegisterValues v(count);
        for (int i = 0; i < count; ++i)
            v[i] = quint16(first + i);
        return v;
    }
    // Starts of the reads still waiting for a reply.
    QStringList pendingStarts()
    {
        QStringList out;
        for (const auto *r : fake->pending())
            out << QString::number(r->start);
        return out;
    }
};

TEST_F(Dispatch, EachStartGoesToItsCopy)
{
    identify();
    QSignalSpy read(controller.get(), &TController::blockRead);
    struct Case {
        quint16 start;
        int count;
        std::function<bool()> stored;
        QStringList requested; // what the reply asks for next
    };
    const Case cases[] = {
        {3301, 10, [&] { return controller->device_id == QStringLiteral("AB") && !controller->oldFW; }, {}},
        {5080, 10,
         [&] {
             return controller->Parametro[80] == 700 && controller->Parametro[89] == 709 &&
                    controller->Parametro[79] == 0 && controller->Parametro[90] == 0 &&
                    controller->oldPar[80] == 0;
         },
         {}},
        {37000, 20, [&] { return controller->vr8[0] == 700 && controller->vr8[19] == 719; }, {}},
        {5029, 1, [&] { return controller->tipoMotor == 700 && link->pacSize == 77; }, {"3:14000:77"}},
        {14000, 77,
         [&] { return link->lendo && controller->Registro[0] == 700 && controller->Registro[76] == 776; },
         {}},
        {18040, 20, [&] { return controller->RaioX[0] == 700 && controller->RaioX[19] == 719; }, {}},
        {7005, 2, [&] { return controller->wfLog[5] == ((700u << 16) | 701u); }, {}},
        {7102, 2, [&] { return controller->headerWF[0] == 700 && controller->headerWF[1] == 701; }, {}},
        {8010, 2, [&] { return controller->eventLog[10] == ((700u << 16) | 701u); }, {}},
        {8202, 2, [&] { return controller->headerEvents[1] == 701; }, {}},
        {3400, 16, [&] { return controller->featureBlocks.value(3400).value(15) == 715; }, {"3:3416:16"}},
        {3240, 30, [&] { return controller->featureBlocks.contains(3240); }, {"3:32109:5"}},
        {32109, 5, [&] { return controller->featureBlocks.contains(32109); }, {"3:3270:15"}},
        {3270, 15, [&] { return controller->featureBlocks.contains(3270); }, {"3:3285:15"}},
        {32100, 9, [&] { return controller->featureBlocks.value(32100).value(8) == 708; }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        TRegisterValues v = ramp(c.count, 700);
        if (c.start == 3301)
            v = {0x4142, 0x0043, 0, 0, 0, 0, 0, 0, 0, 0}; // "AB", then the end of the text
        fake->clearLog();
        read.clear();
        replyTo(c.start, v);
        EXPECT_TRUE(c.stored());
        ASSERT_EQ(read.count(), 1); // stored and signalled, not dropped
        EXPECT_EQ(read.at(0).at(0).toInt(), c.start);
        EXPECT_EQ(log().mid(1), c.requested);
        answerAll();
    }
    // A start nobody reads is ignored.
    read.clear();
    replyTo(4500, ramp(3, 1));
    EXPECT_EQ(read.count(), 0);
    EXPECT_FALSE(controller->featureBlocks.contains(4500));
}

TEST_F(Dispatch, ASecondReadWaitsForTheChainsRequestInFlight)
{
    identify();
    QSignalSpy loaded(controller.get(), &TController::parametersLoaded);
    QSignalSpy stopped(controller.get(), &TController::parameterChainStopped);
    controller->ReadAllViewMode();
    ASSERT_TRUE(fake->completeNext(srNormalReply, readValues(5001, 70)));
    ASSERT_EQ(pendingStarts(), QStringList{QStringLiteral("5071")});
    // The user asks again while 5071 is out: nothing more goes out yet.
    EXPECT_EQ(controller->ReadAllViewMode(), TReadOutcome::Started);
    EXPECT_EQ(pendingStarts(), QStringList{QStringLiteral("5071")});
    QStringList order;
    while (!fake->pending().isEmpty()) {
        ASSERT_EQ(fake->pending().size(), 1);
        const auto r = *fake->pending().first();
        order << QString::number(r.start);
        fake->completeNext(srNormalReply, readValues(r.start, r.count));
    }
    // The new read starts from the beginning once 5071 is in, and runs once.
    EXPECT_EQ(order, (QStringList{"5071", "5001", "5071", "1201", "2201", "4000", "3001", "3002",
                                  "3003", "3101", "3102", "3201", "14080"}));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_EQ(controller->StringEA[2], QStringLiteral("In2"));
    EXPECT_EQ(controller->StringSA[1], QStringLiteral("Out1"));
}

TEST_F(Dispatch, AReplyTheChainDoesNotWaitForDoesNotMoveIt)
{
    identify();
    controller->ReadAllViewMode();
    // Another read of a chain block, answered while the chain waits for 5001.
    fake->ReadHoldingRegisters(2201, 105);
    ASSERT_TRUE(fake->completeNext(srNormalReply, readValues(5001, 70)));
    ASSERT_TRUE(fake->completeNext(srNormalReply, readValues(2201, 105)));
    EXPECT_EQ(controller->maxVal[1], 1000); // stored
    EXPECT_EQ(pendingStarts(), QStringList{QStringLiteral("5071")}); // 4000 not asked for
    // A failed reply that is not the chain's does not stop it either.
    QSignalSpy stopped(controller.get(), &TController::parameterChainStopped);
    fake->ReadHoldingRegisters(1201, 105);
    ASSERT_TRUE(fake->completeNext(srNormalReply, readValues(5071, 70)));
    ASSERT_TRUE(fake->completeNext(srExceptionReply));
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_EQ(pendingStarts(), QStringList{QStringLiteral("1201")});
    answerAll();
    EXPECT_TRUE(controller->loaded);
}

TEST_F(Dispatch, TheParametersWaitForTheIdentificationReply)
{
    identify();
    ASSERT_EQ(controller->ReadAll(), TReadOutcome::Started);
    ASSERT_EQ(pendingStarts(), QStringList{QStringLiteral("10001")});
    // However slow the controller is, 5001 does not join 10001 on the line.
    Pump(3 * TController::kReadDelayMs);
    EXPECT_EQ(pendingStarts(), QStringList{QStringLiteral("10001")});
    answerAll();
    ASSERT_TRUE(WaitUntil([&] { return !fake->pending().isEmpty(); }, 30000));
    EXPECT_EQ(pendingStarts(), QStringList{QStringLiteral("5001")});
}

TEST_F(Dispatch, TreeEnablesFollowTheStoresOwner)
{
    struct Case {
        quint16 model;
        quint16 caps3;
        bool own;
        bool wifi;
        bool manut;
    };
    const Case cases[] = {
        {26625, 0, true, false, true},
        {26625, 1u << 3, true, true, true}, // dark display variant
        {26625, 1u << 3, false, false, true},
        {26628, 0, true, false, false}, // the transfer switch has no maintenance or water level
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.caps3 << " " << c.own);
        TearDown();
        SetUp();
        model = c.model;
        variant = c.model == 26628 ? 200 : 100;
        identify();
        controller->Hold[19] = c.caps3;
        controller->IdentifyModel();
        controller->moduloAberto = c.own ? link->moduloConectado : link->moduloConectado + 1;
        controller->sendEnabled = true;
        controller->Timer1Timer();
        for (const char *e : {"Custom", "TreeRel", "TreePwd", "wf", "eventos", "manut2", "Layout87"})
            EXPECT_EQ(controller->features.isEnabled(QLatin1String(e)), c.own) << e;
        EXPECT_EQ(controller->features.isEnabled(QStringLiteral("Skyhold")), c.wifi);
        EXPECT_EQ(controller->features.isEnabled(QStringLiteral("manut")), c.manut);
        EXPECT_EQ(controller->features.isVisible(QStringLiteral("TreeWaterLevel")), c.manut);
        if (!c.own) {
            EXPECT_FALSE(controller->sendEnabled);
        }
    }
}
