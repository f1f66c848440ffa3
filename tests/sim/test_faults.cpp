// Each fault option must damage exactly the replies it names, and only as stated.

#include "Registers.h"
#include "SimTestSupport.h"

using namespace tessel::sim;
using namespace tessel::sim::test;

namespace {

// A single-register write is answered by an exact echo when undamaged, so every reply can be
// compared with the request bytes themselves.
const Bytes kProbe = writeSingleRequest(19108, 20);

// Replies to n probes in a row.
std::vector<Bytes> probeReplies(FaultOptions faults, int n)
{
    // Each call builds a fresh controller, so the fault counters start from zero.
    Controller c({}, std::move(faults));
    std::vector<Bytes> replies;
    for (int i = 0; i < n; ++i)
        replies.push_back(c.ask(kProbe));
    return replies;
}

} // namespace

TEST(Faults, EachDamageHitsEveryNthReplyOnly)
{
    // The address is changed to 2, and the old CRC is dropped by resizing to six bytes before a
    // new one is appended, so the frame stays valid.
    Bytes wrongAddress = kProbe;
    wrongAddress[0] = 2;
    wrongAddress.resize(6);
    appendCrc(wrongAddress);
    Bytes badCrc = kProbe;
    badCrc.back() ^= 0xFF;
    // Truncation loses the last three bytes; the trailing fault adds two.
    const Bytes truncated(kProbe.begin(), kProbe.end() - 3);
    Bytes trailing = kProbe;
    trailing.push_back(0xA5);
    trailing.push_back(0x5A);

    const struct {
        const char* what;
        unsigned FaultOptions::*every;
        Bytes damaged;
    } faults[] = {
        {"bad crc", &FaultOptions::badCrcEvery, badCrc},
        {"wrong address", &FaultOptions::wrongAddressEvery, wrongAddress},
        {"truncate", &FaultOptions::truncateEvery, truncated},
        {"trailing", &FaultOptions::trailingEvery, trailing},
    };
    for (const auto& f : faults) {
        FaultOptions options;
        // Sets the one option named by the member pointer to 3. Of seven replies, only the 3rd and
        // 6th may differ: (i + 1) % 3 == 0 holds for i = 2 and 5.
        options.*f.every = 3;
        const auto replies = probeReplies(options, 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(replies[i], (i + 1) % 3 == 0 ? f.damaged : kProbe) << f.what << ", reply " << i + 1;
    }
    EXPECT_TRUE(crcValid(wrongAddress)) << "the wrong-address reply is otherwise a valid frame";
    EXPECT_FALSE(crcValid(badCrc));
}

TEST(Faults, SilentAfterAnswersTheFirstRequestsOnly)
{
    FaultOptions options;
    options.silentAfter = 2;
    Controller c({}, options);
    EXPECT_FALSE(c.ask(kProbe).empty());
    EXPECT_FALSE(c.ask(readRequest(10001, 25)).empty());
    EXPECT_TRUE(c.ask(kProbe).empty());
    EXPECT_TRUE(c.ask(readRequest(10001, 25)).empty());
    // Requests for other servers do not count.
    FaultOptions one;
    one.silentAfter = 1;
    Controller d({}, one);
    // A request for server 5 gets no reply and does not use up the single answered request.
    EXPECT_TRUE(d.ask(readRequest(10001, 25, 5)).empty());
    EXPECT_FALSE(d.ask(kProbe).empty());
    EXPECT_TRUE(d.ask(kProbe).empty());
}

TEST(Faults, UnpluggedAfterAnswersTheFirstRequestsThenLeavesTheLine)
{
    FaultOptions options;
    options.unplugAfter = 2;
    Controller c({}, options);
    EXPECT_FALSE(c.ask(kProbe).empty());
    EXPECT_FALSE(c.ask(readRequest(10001, 25)).empty());
    EXPECT_FALSE(c.line->unplugged());
    EXPECT_TRUE(c.ask(kProbe).empty());
    EXPECT_TRUE(c.line->unplugged()) << "the third request finds the cable pulled";
}

TEST(Faults, SilenceToggleStopsAnsweringAndWritingUntilToggledBack)
{
    Controller c;
    // toggleSilence flips the state, so the second call restores answering.
    c.line->faults().toggleSilence();
    EXPECT_TRUE(c.ask(writeSingleRequest(5060, 9)).empty());
    EXPECT_NE(c.map->value(5060), 9) << "a silent controller does not act on requests";
    c.line->faults().toggleSilence();
    EXPECT_EQ(c.ask(writeSingleRequest(5060, 9)), writeSingleRequest(5060, 9));
    EXPECT_EQ(c.map->value(5060), 9);
}

TEST(Faults, RejectAnswersTheChosenStartWithTheChosenException)
{
    FaultOptions options;
    options.rejects = {{3301, 2}, {19108, 6}};
    Controller c({}, options);
    // exceptionReply(1, 3, 2) means server 1, function 3 and exception 2, exactly as configured
    // for start 3301.
    EXPECT_EQ(c.ask(readRequest(3301, 10)), exceptionReply(1, 3, 2));
    EXPECT_EQ(exceptionCode(c.ask(kProbe)), 6);
    EXPECT_FALSE(c.map->lastCommand().has_value()) << "a rejected write is not carried out";
    EXPECT_EQ(readWords(c.ask(readRequest(3302, 9))).size(), 9u) << "only that start";
}

TEST(Faults, DamagedRepliesCountOnlyRepliesSent)
{
    // Silence in between must not shift which reply is damaged.
    FaultOptions options;
    options.trailingEvery = 2;
    Controller c({}, options);
    // Eight bytes is the plain echo. The silent request is not counted, so the next reply sent is
    // the 2nd and gains two trailing bytes, giving 10.
    EXPECT_EQ(c.ask(kProbe).size(), 8u);
    c.line->faults().toggleSilence();
    EXPECT_TRUE(c.ask(kProbe).empty());
    c.line->faults().toggleSilence();
    EXPECT_EQ(c.ask(kProbe).size(), 10u);
}

TEST(Faults, EveryRequestForUsIsRecordedAnsweredOrNot)
{
    FaultOptions options;
    options.silentAfter = 1;
    Controller c({}, options);
    std::vector<std::string> lines;
    c.line->setRecorder([&](const Request& r) { lines.push_back(describeAsJson(r)); });
    c.ask(writeMultipleRequest(5055, std::vector<std::uint16_t>{1, 2, 3}));
    c.ask(writeSingleRequest(19108, 20));
    c.ask(readRequest(5001, 70));
    // This request is addressed to server 3, so it is not recorded. The third request is recorded
    // although silentAfter = 1 leaves it unanswered.
    c.ask(readRequest(5001, 70, 3));
    const std::vector<std::string> expected = {
        R"({"f":16,"start":5055,"count":3,"values":[1,2,3]})",
        R"({"f":6,"start":19108,"count":1,"values":[20]})",
        R"({"f":3,"start":5001,"count":70})",
    };
    EXPECT_EQ(lines, expected);
}
