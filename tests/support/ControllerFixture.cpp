/*
 * Drives a real TController over a FakeModbusMaster whose replies come from the fixture's own
 * register map. SetUp fills that map and builds the objects. identify() and readAll() run the
 * link's and the controller's request chains by answering each pending request in turn. A write
 * changes the map, so later reads see it. TearDown destroys the controller before the link it was
 * built on.
 */
#include "ControllerFixture.h"

#include "i18n/Translation.h"
#include "registers/RegisterText.h"

void ControllerFixture::SetUp()
{
    EnsureTestApp();
    SetCurrentLanguage(lgEnglish);
    // Registers 5001 to 5140 hold twice their offset: 5001 is 2 and 5140 is 280.
    for (int k = 1; k <= 140; ++k)
        regs[5000 + k] = quint16(k * 2);
    for (int k = 1; k <= 105; ++k) {
        regs[1200 + k] = 0;
        regs[2200 + k] = 1000;
    }
    auto m = std::make_unique<FakeModbusMaster>();
    // The raw pointer is taken before ownership moves into the connection, so it stays usable only
    // while link lives.
    fake = m.get();
    link = std::make_unique<TControllerConnection>(nullptr, std::move(m));
    controller = std::make_unique<TController>(*link);
}

void ControllerFixture::TearDown()
{
    controller.reset();
    link.reset();
}

TRegisterValues ControllerFixture::identBlock() const
{
    // The block has 25 registers and any entry not set here is zero; entries 13 to 15 and 19 come
    // from the fixture's fields, so a test can change them before identify().
    TRegisterValues v(25, 0);
    v[0] = model;
    v[1] = variant;
    v[2] = 42;
    v[3] = quint16((24 << 9) | (1 << 5) | 15);
    v[13] = inputNames;
    v[14] = outputNames;
    v[15] = engineNames;
    v[19] = caps19;
    return v;
}

TRegisterValues ControllerFixture::readValues(quint16 start, quint16 count) const
{
    // This start gets the 25-register identification block whatever count was asked for.
    if (start == 10001)
        return identBlock();
    // Name blocks: "In0", "Out1", "Eng0" ...
    const auto name = [&](const char *prefix, int i) {
        // For example, start 3002 gives "In1" encoded into registers, then resized to count so
        // that unused words are zero.
        TRegisterValues v = EncodeTextToRegisters(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i));
        v.resize(count);
        return v;
    };
    // Name ranges: 3001 to 3099 are inputs, 3101 to 3199 outputs, 3201 to 3239 engines. A read
    // returns the single name indexed by its start.
    if (start >= 3001 && start < 3100)
        return name("In", start - 3001);
    if (start >= 3101 && start < 3200)
        return name("Out", start - 3101);
    if (start >= 3201 && start < 3240)
        return name("Eng", start - 3201);
    // Any other read comes from regs, and a register that was never set reads as 0.
    TRegisterValues v(count);
    for (int i = 0; i < count; ++i) {
        const auto it = regs.find(start + i);
        v[i] = it == regs.end() ? 0 : it->second;
    }
    return v;
}

void ControllerFixture::answerAll(int rejectStart)
{
    // Completing a request can make the controller send new ones, which the next pending() call
    // picks up. The cap of 1000 completions turns an endless chain into a test failure instead of
    // a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        const auto p = fake->pending();
        if (p.isEmpty())
            return;
        // The request is copied because completing it can append to the fake's list, which would
        // leave a pointer into that list dangling.
        const FakeModbusMaster::Request r = *p.first();
        // Any request with this start gets an exception reply, whether it is a read or a write;
        // the default of -1 matches no quint16 start.
        if (r.start == rejectStart) {
            fake->completeNext(srExceptionReply);
            continue;
        }
        // Function 6 and function 16 writes are stored into regs before the reply.
        if (r.function == 16 || r.function == 6) {
            for (int i = 0; i < r.values.size(); ++i)
                regs[r.start + i] = r.values[i];
            fake->completeNext(srNormalReply);
        } else {
            fake->completeNext(srNormalReply, readValues(r.start, r.count));
        }
    }
    FAIL() << "requests never stop";
}

void ControllerFixture::identify()
{
    // The connection and identification timers are fired by hand, then the periodic timers are
    // stopped, so the only requests sent are the ones answerAll completes.
    link->ConnectTo(QStringLiteral("/dev/fake0"));
    link->TimerUsbTimer();
    link->TimerConnTimer();
    link->TimerUsb.stop();
    link->TimerLeitura.stop();
    controller->Timer1.stop();
    answerAll();
    ASSERT_TRUE(link->orvaneFound);
    // Clearing the log leaves tests with only the requests that they cause themselves.
    fake->clearLog();
}

void ControllerFixture::readAll()
{
    ASSERT_EQ(controller->ReadAll(), TReadOutcome::Started);
    answerAll();
    // The controller sends its second batch only after a pause, so the test waits up to 30 s for
    // new requests before answering them.
    ASSERT_TRUE(WaitUntil([&] { return !fake->pending().isEmpty(); }, 30000)); // after the 200 ms pause
    answerAll();
    ASSERT_TRUE(controller->loaded);
    controller->Timer1.stop();
    link->TimerLeitura.stop();
    fake->clearLog();
}
