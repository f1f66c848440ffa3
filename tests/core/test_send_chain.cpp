/*
 * Drives the controller's send path against a fake Modbus master. After identify() and readAll()
 * fill the store and its old copies, each test edits Parametro or feriado, calls SendAll, answers
 * the fake's requests, and checks which function-16 writes went out, in what order and with which
 * words. The tests expect one block request pending at a time, the next issued only after the
 * previous reply. DetectChanges over the store and its old copies is the yardstick: a block stops
 * counting as changed only once a write of its values succeeded.
 */
#include "ControllerFixture.h"

#include <QSignalSpy>

// Writing the changed blocks back, in order, against a fake controller.
class SendChain : public ControllerFixture {
protected:
    // Starts every test from a store just read, so the old copies match it and only the test's own
    // edits count as changes.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        identify();
        readAll();
    }
    // The writes that reached the controller, as "start:count".
    QStringList writes() const
    {
        QStringList out;
        for (const auto &r : fake->requests) {
            // Function 16 is the multiple-register write. Reads and other requests are left out,
            // so the traffic of the fixture's read never shows up here.
            if (r.function == 16)
                out << QStringLiteral("%1:%2").arg(r.start).arg(r.count);
        }
        return out;
    }
};

TEST_F(SendChain, OnlyTheChangedBlocksGoInTheirOrder)
{
    struct Case {
        std::vector<int> changed;
        QStringList expected;
    };
    // The expectations fix the block map, with register 5000+k holding index k. Indices 1–54 go as
    // 5001:54, 55–104 as 5055:50, and 105–139 as 5105:35. Edits at both edges of each block
    // (54/55, 104/105, 139) send each block once. Edit order never changes write order. Index 140
    // lies in no block.
    const Case cases[] = {
        {{60}, {"5055:50"}},
        {{10, 120}, {"5001:54", "5105:35"}},
        {{120, 10}, {"5001:54", "5105:35"}},
        {{54, 55, 104, 105, 139}, {"5001:54", "5055:50", "5105:35"}},
        {{140}, {}}, // read, never sent
        {{}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.join(u' ').toStdString());
        // The store is not reset between cases, so edits pile up; adding 7 still makes each value
        // differ from the one last sent.
        for (int k : c.changed)
            controller->Parametro[size_t(k)] = quint16(controller->Parametro[size_t(k)] + 7);
        // Clears the request log so writes() sees only this case's traffic.
        fake->clearLog();
        QSignalSpy finished(controller.get(), &TController::sendFinished);
        ASSERT_TRUE(controller->SendAll());
        // writes() below must list every block, so this one answerAll is expected to carry the
        // whole chain to its end.
        answerAll();
        EXPECT_EQ(writes(), c.expected);
        EXPECT_EQ(finished.count(), 1);
        // What was sent is what the controller holds now, and nothing is left to send.
        for (int k : c.changed)
            EXPECT_EQ(regs[5000 + k], k == 140 ? 280 : controller->Parametro[size_t(k)]);
        // Every successful write updated the old copies, so nothing is left pending. For index 140
        // the check above expects the register to stay at 280, since that index is never written.
        EXPECT_FALSE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                                   controller->oldFer).changed());
    }
}

TEST_F(SendChain, TheBlockCarriesExactlyTheStoreValues)
{
    // Index 60 is in the second block, so the single write carries indices 55 to 104, word for
    // word, and _start/_end record that range.
    controller->Parametro[60] = 999;
    controller->SendAll();
    ASSERT_EQ(fake->pending().size(), 1);
    const auto r = *fake->pending().first();
    ASSERT_EQ(r.values.size(), 50);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.values[i], controller->Parametro[size_t(55 + i)]) << i;
    EXPECT_EQ(link->writeFrom, 1412);
    EXPECT_EQ(controller->_start, 55);
    EXPECT_EQ(controller->_end, 104);
}

TEST_F(SendChain, OnlyTheCalendarSendsSeventeenWordsWithTheCount)
{
    // With two calendar entries set, the whole calendar goes as one 17-word write at 14080, and
    // the test expects the last word to be 2.
    controller->feriado[0] = 25 + 32 * 12;
    controller->feriado[1] = 1 + 32;
    controller->SendAll();
    ASSERT_EQ(fake->pending().size(), 1);
    const auto r = *fake->pending().first();
    EXPECT_EQ(r.start, 14080);
    ASSERT_EQ(r.values.size(), 17);
    EXPECT_EQ(r.values[16], 2);
    answerAll();
    EXPECT_EQ(writes(), QStringList{QStringLiteral("14080:17")});
    // A successful calendar write copies feriado into oldFer.
    EXPECT_EQ(controller->oldFer, controller->feriado);
}

TEST_F(SendChain, AFailedWriteStopsTheChainAndLeavesTheBlockChanged)
{
    controller->Parametro[10] = 1;
    controller->Parametro[120] = 1;
    QSignalSpy failed(controller.get(), &TController::sendFailed);
    controller->SendAll();
    // The first block's write gets an exception reply. sendFailed fires once and the third block
    // is never requested.
    ASSERT_TRUE(fake->completeNext(srExceptionReply));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(fake->pending().isEmpty()); // block 3 never starts
    EXPECT_EQ(writes(), QStringList{QStringLiteral("5001:54")});
    // No old copy was updated, so both the failed block and the one never started still count as
    // changed.
    const TPendingBlocks p = DetectChanges(controller->Parametro, controller->oldPar,
                                           controller->feriado, controller->oldFer);
    EXPECT_TRUE(p.savepar1);
    EXPECT_TRUE(p.savepar3);

    // A later write's reply, while the failed block's code is still set,
    // does not make the failed block look sent.
    fake->WriteMultipleRegisters(16000, {1, 2});
    answerAll();
    EXPECT_TRUE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                              controller->oldFer).savepar1);
}

TEST_F(SendChain, AFailedCalendarWriteKeepsTheCalendarChanged)
{
    controller->feriado[0] = 25 + 32 * 12;
    controller->SendAll();
    // A reply completed with srNone is handled as a failed write, so oldFer keeps its old content.
    ASSERT_TRUE(fake->completeNext(srNone));
    EXPECT_TRUE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                              controller->oldFer).saveFeriado);
}

TEST_F(SendChain, AChangeMadeWhileItsBlockIsInFlightIsNotLost)
{
    controller->Parametro[60] = 1;
    controller->SendAll();
    // Changed after SendAll took the block's values but before the reply arrived.
    controller->Parametro[61] = 2; // the page changed it meanwhile
    answerAll();
    // The write carried the old 61, so block 2 still counts as changed and
    // the next send carries the new value.
    EXPECT_EQ(writes(), QStringList{QStringLiteral("5055:50")});
    // The register holds what the write carried, not the later edit. The old copy was updated from
    // the carried values, so block 2 still differs from the store.
    EXPECT_NE(regs[5061], 2);
    EXPECT_TRUE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                              controller->oldFer).savepar2);
    controller->SendAll();
    answerAll();
    EXPECT_EQ(regs[5061], 2);
}

TEST_F(SendChain, StoreOfAnotherModelIsRefused)
{
    // A model value whose halves do not match the controller just read. SendAll refuses before any
    // request and emits sendIncompatible once.
    controller->moduloAberto = (quint32(26627) << 16) | 300u;
    controller->Parametro[60] = 1;
    QSignalSpy refused(controller.get(), &TController::sendIncompatible);
    EXPECT_FALSE(controller->SendAll());
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(fake->requests.isEmpty());
}

TEST_F(SendChain, ChangeDetectionEnablesSendingOnlyWhereItMayGo)
{
    // Timer1Timer recomputes changed, pendingBlocks and sendEnabled from the store and from
    // whether the parameter page is shown.
    controller->parameterPageShown = true;
    controller->Timer1Timer();
    EXPECT_FALSE(controller->sendEnabled);
    // Index 140 lies in no block, so editing it is not a change.
    controller->Parametro[140] = 5; // never compared
    controller->Timer1Timer();
    EXPECT_FALSE(controller->changed);
    controller->Parametro[60] = 5;
    controller->Timer1Timer();
    EXPECT_TRUE(controller->changed);
    EXPECT_TRUE(controller->pendingBlocks.savepar2);
    EXPECT_TRUE(controller->sendEnabled);
    controller->parameterPageShown = false;
    // With the page hidden, sending is off even though a change is pending.
    controller->Timer1Timer();
    EXPECT_FALSE(controller->sendEnabled);
    controller->parameterPageShown = true;
    // A model value that does not match turns sending off even with the page shown and a change
    // pending. It also leaves the TreePwd feature disabled.
    controller->moduloAberto = 1;
    controller->Timer1Timer();
    EXPECT_FALSE(controller->sendEnabled);
    EXPECT_FALSE(controller->features.isEnabled(QStringLiteral("TreePwd")));
}

TEST_F(SendChain, ASecondClickWhileABlockIsOutSendsNothingMore)
{
    controller->Parametro[10] = 1;
    controller->Parametro[60] = 1;
    // The second SendAll also returns true but adds no request while the first block is out. The
    // two blocks still go once each, in order.
    ASSERT_TRUE(controller->SendAll());
    ASSERT_TRUE(controller->SendAll());
    EXPECT_EQ(fake->pending().size(), 1);
    int steps = 0;
    while (!fake->pending().isEmpty()) {
        EXPECT_EQ(fake->pending().size(), 1);
        answerAll();
        ++steps;
    }
    EXPECT_EQ(writes(), (QStringList{"5001:54", "5055:50"}));
    EXPECT_FALSE(DetectChanges(controller->Parametro, controller->oldPar, controller->feriado,
                               controller->oldFer).changed());
}
