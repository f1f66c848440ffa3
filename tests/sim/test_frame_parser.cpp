#include "Modbus.h"
#include "SimTestSupport.h"

#include <string>

using namespace tessel::sim;
using namespace tessel::sim::test;

namespace {

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes noise(std::size_t n, std::uint32_t seed = 12345)
{
    Bytes out;
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        out.push_back(static_cast<std::uint8_t>(x >> 16));
    }
    return out;
}

Bytes badCrc(Bytes frame)
{
    frame.back() ^= 0x40;
    return frame;
}

// A step is either bytes arriving or (empty) a quiet line.
struct ParserCase {
    const char* what;
    std::vector<Bytes> steps;
    std::vector<Bytes> frames;
};

} // namespace

TEST(FrameParser, FindsRequestsAndResynchronises)
{
    const Bytes id = readRequest(10001, 25);
    const Bytes probe = writeSingleRequest(19108, 20);
    const Bytes block = writeMultipleRequest(5055, std::vector<std::uint16_t>(50, 7));
    Bytes unknown{1, 0x2B, 0x0E, 1, 0};
    appendCrc(unknown);
    Bytes unknownForOther{7, 0x2B, 0x0E, 1, 0};
    appendCrc(unknownForOther);
    const Bytes quiet;

    const ParserCase cases[] = {
        {"one request", {id}, {id}},
        {"split across reads", {Bytes(id.begin(), id.begin() + 3), Bytes(id.begin() + 3, id.begin() + 7), Bytes(id.end() - 1, id.end())}, {id}},
        {"back to back", {cat({id, probe, block})}, {id, probe, block}},
        {"loader text before a request", {cat({text("OTA_BEGIN:1024\r\nOK"), probe})}, {probe}},
        {"noise that announces a huge write", {cat({Bytes{1, 16, 0, 1, 0, 120, 240, 9}, id})}, {id}},
        {"damaged request, then a good one", {cat({badCrc(id), probe})}, {probe}},
        {"partial request, quiet line, request", {Bytes(id.begin(), id.begin() + 5), quiet, probe}, {probe}},
        {"partial request left alone", {Bytes(block.begin(), block.begin() + 40)}, {}},
        {"long noise", {cat({noise(600), id})}, {id}},
        {"function framed by its CRC", {cat({unknown, probe})}, {unknown, probe}},
        {"only our own requests are framed by their CRC", {cat({unknownForOther, probe})}, {probe}},
        {"write announcing 124 registers is taken whole",
         {writeMultipleRequest(5001, std::vector<std::uint16_t>(124, 3))},
         {writeMultipleRequest(5001, std::vector<std::uint16_t>(124, 3))}},
    };
    for (const ParserCase& c : cases) {
        FrameParser parser;
        std::vector<Bytes> got;
        for (const Bytes& step : c.steps) {
            if (step.empty())
                parser.dropPartial();
            else
                parser.feed(step);
            while (auto f = parser.next())
                got.push_back(*f);
        }
        EXPECT_EQ(got, c.frames) << c.what;
    }
}

// Random bytes pass a 16-bit CRC now and then; whatever the noise, only the request
// that follows it comes out, whole and with its CRC intact, also when the stream
// arrives in small pieces.
TEST(FrameParser, NoiseOfAnyKindYieldsOnlyTheRequestAfterIt)
{
    const Bytes id = readRequest(10001, 25);
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        Bytes stream = noise(800, seed);
        stream.insert(stream.end(), id.begin(), id.end());
        for (std::size_t piece : {stream.size(), std::size_t{7}}) {
            FrameParser parser;
            std::vector<Bytes> got;
            for (std::size_t at = 0; at < stream.size(); at += piece) {
                parser.feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
                while (auto f = parser.next())
                    got.push_back(*f);
            }
            EXPECT_EQ(got, std::vector<Bytes>{id}) << "seed " << seed << ", pieces of " << piece;
        }
    }
}

TEST(FrameParser, ControllerAnswersTheFirstGoodRequestAfterRawTraffic)
{
    Controller c;
    // A firmware loader's leftovers, then the discovery probe in the same burst.
    EXPECT_EQ(c.ask(cat({text("ACK\r\nOK:COMPLETED\r\n"), noise(40), writeSingleRequest(19108, 20)})),
              writeSingleRequest(19108, 20));
    // A request cut short stays buffered until the line goes quiet, then the next is answered.
    const Bytes id = readRequest(10001, 25);
    EXPECT_TRUE(c.ask(Bytes(id.begin(), id.begin() + 4)).empty());
    EXPECT_TRUE(c.line->hasPartialFrame());
    c.line->lineQuiet();
    EXPECT_EQ(readWords(c.ask(id)).size(), 25u);
}

namespace {

// A raw protocol as the loaders will speak it: answers every chunk with "OK", ends
// on "END". It may replace the Modbus answer to the request that switched it on.
class ScriptedSession : public RawSession {
public:
    ScriptedSession(Bytes& seen, std::optional<Bytes> firstAnswer) : seen_(seen), firstAnswer_(std::move(firstAnswer)) {}
    Bytes start(const Request&, Bytes modbusReply) override { return firstAnswer_.value_or(std::move(modbusReply)); }
    Bytes receive(std::span<const std::uint8_t> bytes) override
    {
        seen_.insert(seen_.end(), bytes.begin(), bytes.end());
        done_ = std::string(seen_.begin(), seen_.end()).ends_with("END");
        return text("OK");
    }
    bool finished() const override { return done_; }

private:
    Bytes& seen_;
    std::optional<Bytes> firstAnswer_;
    bool done_ = false;
};

} // namespace

TEST(FrameParser, ARawSessionHoldsTheLineUntilItEnds)
{
    const Bytes enterUpdate = writeSingleRequest(40010, 29576);
    const Bytes announce = writeMultipleRequest(33001, std::vector<std::uint16_t>{0, 1000, 0x0102, 26625});
    const Bytes id = readRequest(10001, 25);
    const struct {
        const char* what;
        Bytes switching;
        std::optional<Bytes> firstAnswer;  // what the session sends instead of the Modbus answer
        Bytes expectedFirstReply;
    } cases[] = {
        {"after a normal Modbus answer", enterUpdate, std::nullopt, enterUpdate},
        {"answering the announcement itself", announce, text("*?#"), text("*?#")},
    };
    for (const auto& k : cases) {
        Controller c;
        Bytes seen;
        c.line->setRawSessionFactory([&](const Request& r) -> std::unique_ptr<RawSession> {
            if (r.start == 40010 || r.start == 33001)
                return std::make_unique<ScriptedSession>(seen, k.firstAnswer);
            return nullptr;
        });
        ASSERT_EQ(readWords(c.ask(id)).size(), 25u) << k.what << ": Modbus until switched";
        // What follows the switching request in the same burst is already raw traffic.
        EXPECT_EQ(c.ask(cat({k.switching, text("BEGIN")})), cat({k.expectedFirstReply, text("OK")})) << k.what;
        EXPECT_EQ(c.ask(id), text("OK")) << k.what << ": a Modbus frame is just bytes to the session";
        EXPECT_EQ(seen, cat({text("BEGIN"), id})) << k.what;
        EXPECT_TRUE(c.line->rawSessionActive()) << k.what;
        EXPECT_EQ(c.ask(text("END")), text("OK")) << k.what;
        EXPECT_FALSE(c.line->rawSessionActive()) << k.what;
        EXPECT_EQ(readWords(c.ask(id)).size(), 25u) << k.what << ": Modbus again afterwards";
    }
}
