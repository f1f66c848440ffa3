/*
 * Drives the controller's full parameter read against the fake controller and checks the order of
 * requests and where the replies land. ReadAll first reads the identification block, then after a
 * pause the parameter blocks, each sent only once the previous one is answered; ReadAllViewMode
 * skips the identification and leaves editing off. The lengths of the name lists come from counts
 * in the identification. A failed reply stops the chain at its start register, an unchanged store
 * only rereads the calendar, and a protected controller must be unlocked first.
 */
#include "ControllerFixture.h"

#include <QSignalSpy>

// The parameter read, answered by a fake controller one request at a time.
class ParameterChain : public ControllerFixture {};

TEST_F(ParameterChain, ReadsEveryBlockInOrderOneAtATime)
{
    identify();
    ASSERT_EQ(controller->ReadAll(), TReadOutcome::Started);
    // The identification goes first; the parameters only after the pause.
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:10001:25")});
    answerAll();
    fake->clearLog();
    // The parameter reads start only after a delay, so the test clears the log of the
    // identification read and waits, with a limit of 30000, until the fake has a pending request.
    ASSERT_TRUE(WaitUntil([&] { return !fake->pending().isEmpty(); }, 30000));
    answerAll();
    EXPECT_EQ(log(), (QStringList{"3:5001:70", "3:5071:70", "3:1201:105", "3:2201:105", "3:4000:75",
                                  "3:3001:15", "3:3002:15", "3:3003:15", "3:3101:15", "3:3102:15",
                                  "3:3201:10", "3:14080:16"}));
    EXPECT_TRUE(controller->loaded);
    EXPECT_TRUE(controller->fromModule);
    EXPECT_EQ(controller->moduloAberto, link->moduloConectado);
    EXPECT_EQ(controller->Parametro[140], 280);
    EXPECT_EQ(controller->oldPar[1], 2);
    EXPECT_EQ(controller->maxVal[105], 1000);
    EXPECT_EQ(controller->StringEA[2], QStringLiteral("In2"));
    EXPECT_EQ(controller->StringSA[1], QStringLiteral("Out1"));
    EXPECT_EQ(controller->StringMot[0], QStringLiteral("Eng0"));
}

TEST_F(ParameterChain, OneOutstandingRequestAtATime)
{
    identify();
    controller->ReadAllViewMode();
    int steps = 0;
    // Answers only the first pending request each time and checks that no other is waiting, so the
    // chain never has two requests outstanding; twelve steps make up the view-mode read.
    while (!fake->pending().isEmpty()) {
        EXPECT_EQ(fake->pending().size(), 1);
        const auto r = *fake->pending().first();
        fake->completeNext(srNormalReply, readValues(r.start, r.count));
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    EXPECT_TRUE(controller->loaded);
    // View mode asks nothing of the identification and locks the gated widgets.
    EXPECT_FALSE(log().contains(QStringLiteral("3:10001:25")));
    EXPECT_FALSE(controller->editEnabled);
}

TEST_F(ParameterChain, AFailedReplyStopsTheChainWhereItIs)
{
    identify();
    QSignalSpy stopped(controller.get(), &TController::parameterChainStopped);
    QSignalSpy loaded(controller.get(), &TController::parametersLoaded);
    controller->ReadAllViewMode();
    // The reply to the block at 2201 is refused. The chain reports that start, emits no
    // parametersLoaded, and the log ends at that read.
    answerAll(2201);
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toInt(), 2201);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(controller->loaded);
    EXPECT_EQ(log().last(), QStringLiteral("3:2201:105")); // no retry, nothing after
}

// An identification count of n makes the chain read n + 1 names, so 0 still reads one and 19 reads
// 20. At most 20 input names and 39 engine names are routed, so an input count of 20 or more reads
// 20 and then stops the chain. The reads helper counts requests over the routed addresses: 15
// registers each, or 10 for engine names at 3201.
TEST_F(ParameterChain, NameListLengthsComeFromTheIdentification)
{
    struct Case {
        quint16 in, out, eng;
        int inReads, outReads, engReads;
        bool loads;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, true},     // each list reads at least one name
        {19, 19, 38, 20, 20, 39, true}, // the longest lists the dispatcher routes
        {20, 0, 0, 20, 0, 0, false},  // a 21st input name is outside: the chain stops
        {60000, 0, 0, 20, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        // TearDown and SetUp rebuild the fixture, so each row starts from a fresh controller and
        // fake before the counts are set and identify() answers with them.
        TearDown();
        SetUp();
        inputNames = c.in;
        outputNames = c.out;
        engineNames = c.eng;
        identify();
        QSignalSpy stopped(controller.get(), &TController::parameterChainStopped);
        controller->ReadAllViewMode();
        answerAll();
        const QStringList l = log();
        const auto reads = [&](int base, int routed) {
            int n = 0;
            for (int i = 0; i < routed; ++i)
                n += l.count(QStringLiteral("3:%1:%2").arg(base + i).arg(base == 3201 ? 10 : 15));
            return n;
        };
        EXPECT_EQ(reads(3001, 20), c.inReads);
        EXPECT_EQ(reads(3101, 20), c.outReads);
        EXPECT_EQ(reads(3201, 39), c.engReads);
        EXPECT_EQ(controller->loaded, c.loads);
        EXPECT_EQ(stopped.count(), c.loads ? 0 : 1);
    }
}

// After a full read with nothing edited, ReadAll returns Reloaded and sends only the calendar read
// at 14080. A change in Parametro against the values last read makes it start the full read again.
TEST_F(ParameterChain, ASecondReadWithNothingChangedOnlyRereadsTheCalendar)
{
    identify();
    readAll();
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::Reloaded);
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:14080:16")});
    // A change makes the next read go to the controller again.
    controller->Parametro[60] = 1;
    fake->clearLog();
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::Started);
    EXPECT_EQ(log(), QStringList{QStringLiteral("3:10001:25")});
}

// ReadAll sends nothing and emits passwordRequired with 1 until UnlockWithPassword accepts the
// right text. A wrong or short password is refused.
TEST_F(ParameterChain, AProtectedControllerAsksForItsPasswordFirst)
{
    identify();
    controller->Hold[12] = 0xA471; // the check word of 12345, as the identification gave it
    controller->FRequestPWD = true;
    QSignalSpy asked(controller.get(), &TController::passwordRequired);
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::PasswordRequired);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(log().isEmpty());
    EXPECT_FALSE(controller->UnlockWithPassword(QStringLiteral("00000")));
    EXPECT_FALSE(controller->UnlockWithPassword(QStringLiteral("1234")));
    EXPECT_TRUE(controller->UnlockWithPassword(QStringLiteral("12345")));
    EXPECT_TRUE(controller->senhaOk);
    EXPECT_EQ(controller->ReadAll(), TReadOutcome::Started);
}

// Each holiday word holds day + 32 × month. The read fills the month table in the order the words
// were read, so December holds 25 and then 7, and a zero ends each month's list. The options word
// at 14095 is kept in oldFer[15].
TEST_F(ParameterChain, CalendarReadRebuildsTheMonthTable)
{
    regs[14080] = quint16(25 + 32 * 12); // 25 December
    regs[14081] = quint16(1 + 32 * 1);   // 1 January
    regs[14082] = quint16(7 + 32 * 12);
    regs[14095] = 5; // options
    identify();
    readAll();
    EXPECT_EQ(controller->feriado[0], 25 + 32 * 12);
    EXPECT_EQ(controller->oldFer[15], 5);
    EXPECT_EQ(controller->months.ferCount, 4);
    EXPECT_EQ(controller->months.month[0][0], 1 + 32);
    EXPECT_EQ(controller->months.month[11][0], 25 + 32 * 12);
    EXPECT_EQ(controller->months.month[11][1], 7 + 32 * 12);
    EXPECT_EQ(controller->months.month[11][2], 0);
}

// Reads sent straight to the fake are answered through the controller, which chains further reads.
// The display block at 3400 is followed by its second line at 3416, and the SNMP block at 3240 by
// the server, read community and write community blocks. Each block is stored in featureBlocks.
TEST_F(ParameterChain, FeatureBlocksAreStoredAndChained)
{
    identify();
    controller->ReadBlockRaw(5001, 2, [](bool, const TRegisterValues &) {});
    fake->clearLog();
    // Display texts chain to the second line, SNMP settings through its blocks.
    fake->ReadHoldingRegisters(3400, 16);
    fake->ReadHoldingRegisters(3240, 30);
    answerAll();
    EXPECT_EQ(log(), (QStringList{"3:3400:16", "3:3240:30", "3:3416:16", "3:32109:5", "3:3270:15",
                                  "3:3285:15"}));
    EXPECT_TRUE(controller->featureBlocks.contains(3416));
    EXPECT_TRUE(controller->featureBlocks.contains(3285));
}
