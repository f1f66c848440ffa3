// The simulated controller's logo receiver: the start frame, the 46852 bytes,
// the quiet time, and the picture it writes.
#include "Logo.h"
#include "SimTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace tessel::sim;
using namespace tessel::sim::test;

namespace {

// Bundles a Controller built with the given dark flag, a PNG path of its own, and a simulated
// clock. The logo factory is installed on the line, so a start frame opens a raw session that
// writes to that path.
struct Receiver {
    explicit Receiver(bool dark)
        : c([dark] {
              ControllerSetup s;
              s.dark = dark;
              return s;
          }())
    {
        // The process id keeps parallel test runs apart. Removing any old file first means
        // written() only sees this test's picture.
        path = (std::filesystem::temp_directory_path() / ("logo-" + std::to_string(::getpid()) + ".png")).string();
        std::filesystem::remove(path);
        c.line->setRawSessionFactory(makeLogoFactory({path, 1.0}, *c.map));
        // The line reads the time from `now`, which only wait() moves.
        c.line->setClock([this] { return now; });
    }
    ~Receiver() { std::filesystem::remove(path); }
    // The line stays quiet for this long.
    void wait(double seconds)
    {
        // The line is idled at the old time and again after the jump, so the quiet-time check runs
        // against the advanced clock.
        c.line->rawIdle();
        now += seconds;
        c.line->rawIdle();
    }
    std::vector<std::uint8_t> written() const
    {
        std::ifstream f(path, std::ios::binary);
        // If no picture was written, the stream fails to open and the result is an empty vector.
        return {std::istreambuf_iterator<char>(f), {}};
    }
    Controller c;
    std::string path;
    double now = 0;
};

// Byte i is (i × 7 + 3) mod 256, so the first bytes are 3, 10 and 17. These are the values the
// palette check expects reversed.
Bytes logoBytes(std::size_t n)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 7 + 3);
    return b;
}

} // namespace

TEST(LogoReceiver, TakesTheWholeLogoSilentlyAndAnswersModbusAgain)
{
    Receiver r(true);
    Bytes stream = writeSingleRequest(kLogoStartRegister, kLogoStartValue);
    const Bytes logo = logoBytes(kLogoBytes);
    // The first block arrives with the start frame, the rest in pieces.
    stream.insert(stream.end(), logo.begin(), logo.begin() + 442);
    EXPECT_TRUE(r.c.ask(stream).empty()) << "the controller says nothing to the start frame";
    EXPECT_TRUE(r.c.line->rawSessionActive());
    // The rest goes in 1000-byte pieces, with the last piece clipped to the end of the logo.
    for (std::size_t at = 442; at < logo.size(); at += 1000)
        EXPECT_TRUE(r.c.ask(Bytes(logo.begin() + std::ptrdiff_t(at),
                                  logo.begin() + std::ptrdiff_t(std::min(at + 1000, logo.size()))))
                        .empty());
    // The session ends as soon as the last byte arrives, without waiting for the quiet time.
    EXPECT_FALSE(r.c.line->rawSessionActive());

    const std::vector<std::uint8_t> png = r.written();
    ASSERT_GT(png.size(), logo.size());
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // The palette is written red, green, blue (the upload carries blue first).
    const auto plte = std::search(png.begin(), png.end(), std::begin("PLTE"), std::begin("PLTE") + 4);
    ASSERT_NE(plte, png.end());
    // The three bytes after the PLTE tag are the first palette entry.
    EXPECT_EQ(std::vector<std::uint8_t>(plte + 4, plte + 7), (std::vector<std::uint8_t>{logo[2], logo[1], logo[0]}));
    // A normal Modbus read is answered again, so the line has left raw mode.
    EXPECT_EQ(readWords(r.c.ask(readRequest(10001, 1))).size(), 1u);
}

TEST(LogoReceiver, AnUploadCutShortIsDroppedAfterTheQuietTime)
{
    Receiver r(true);
    Bytes stream = writeSingleRequest(kLogoStartRegister, kLogoStartValue);
    const Bytes part = logoBytes(20000);
    stream.insert(stream.end(), part.begin(), part.end());
    r.c.ask(stream);
    // The session survives 0.5 s of quiet but is gone after 1.1 s in total, which brackets the
    // quiet time.
    r.wait(0.5);
    EXPECT_TRUE(r.c.line->rawSessionActive());
    r.wait(0.6);
    EXPECT_FALSE(r.c.line->rawSessionActive());
    EXPECT_TRUE(r.written().empty()) << "the old logo stays";
    EXPECT_EQ(readWords(r.c.ask(readRequest(10001, 1))).size(), 1u);
}

TEST(LogoReceiver, OnlyTheDarkDisplayTakesALogo)
{
    Receiver r(false);
    // Without a dark display, the start write is refused with code 2 and no session opens.
    EXPECT_EQ(exceptionCode(r.c.ask(writeSingleRequest(kLogoStartRegister, kLogoStartValue))), 2);
    EXPECT_FALSE(r.c.line->rawSessionActive());
}
