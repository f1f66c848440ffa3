/*
 * Receives a logo upload on the dark display variant as a raw session and saves it as a PNG built
 * here without any compression library. The factory opens a LogoSession on the trigger write, and
 * the session collects exactly kLogoBytes. encodeIndexedPng then wraps the palette and indices in
 * IHDR, PLTE, tRNS, IDAT and IEND chunks, each closed by a CRC-32, with the pixels in a zlib
 * stream of stored blocks. Time reaches the session only through idle(), which the quiet timeout
 * relies on.
 */
#include "Logo.h"

#include "Models.h"

#include <array>
#include <cstdio>

namespace tessel::sim {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0)
{
    // The standard reflected CRC-32 table that PNG uses, built once on the first call. Passing a
    // previous result as crc continues a running CRC.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

// A PNG chunk is the big-endian length of the data alone, then the type and the data, then the CRC
// over the type and data but not the length.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    put32(out, std::uint32_t(data.size()));
    const std::size_t at = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + at, out.size() - at));
}

// A zlib stream of stored (uncompressed) blocks: no compressor needed.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::size_t at = 0;
    do {
        // Stored blocks hold at most 65535 bytes, and the do-while still emits one empty final
        // block when raw is empty. Each block header is the final flag, then the length and its
        // one's complement, both little-endian.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(std::uint8_t(n & 0xFF));
        z.push_back(std::uint8_t(n >> 8));
        z.push_back(std::uint8_t(~n & 0xFF));
        z.push_back(std::uint8_t((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < raw.size());
    // Adler-32 of the uncompressed data, written big-endian as the zlib trailer.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

class LogoSession final : public RawSession {
public:
    explicit LogoSession(const LogoOptions& o) : o_(o) {}

    // The controller says nothing: it listens for the logo at once.
    Bytes start(const Request&, Bytes) override { return {}; }

    Bytes receive(std::span<const std::uint8_t> bytes) override
    {
        // Bytes beyond the logo's size are discarded. Any received byte counts as heard and
        // restarts the quiet time.
        const std::size_t room = kLogoBytes - logo_.size();
        logo_.insert(logo_.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min(room, bytes.size())));
        heard_ = true;
        if (logo_.size() == kLogoBytes) {
            write();
            finished_ = true;
        }
        return {};
    }

    std::optional<double> wakeAt() const override
    {
        if (finished_)
            return std::nullopt;
        // Heard bytes ask for an immediate idle() call, so that it can stamp the time of the last
        // activity.
        if (!last_ || heard_)
            return 0.0;
        return *last_ + o_.quietSeconds;
    }

    Bytes idle(double now) override
    {
        if (!last_ || heard_) {
            last_ = now;
            heard_ = false;
        }
        // An upload cut short is dropped: the controller keeps its old logo.
        if (now >= *last_ + o_.quietSeconds)
            finished_ = true;
        return {};
    }

    bool finished() const override { return finished_; }

private:
    void write()
    {
        if (o_.imagePath.empty())
            return;
        // The first 1024 bytes are 256 palette entries of four bytes each; the pixel indices
        // follow.
        const std::vector<std::uint8_t> png = encodeIndexedPng(logo_.data(), 256, logo_.data() + kLogoPaletteBytes,
                                                               kLogoWidth, kLogoHeight);
        // Written aside, then renamed: a reader never sees half a picture.
        const std::string part = o_.imagePath + ".part";
        if (std::FILE* f = std::fopen(part.c_str(), "wb")) {
            const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
            // The file is renamed only when every byte was written and the file closed without
            // error; otherwise the .part file stays behind.
            if (std::fclose(f) == 0 && ok)
                std::rename(part.c_str(), o_.imagePath.c_str());
        }
    }

    const LogoOptions o_;
    std::vector<std::uint8_t> logo_;
    std::optional<double> last_;
    bool heard_ = false;
    bool finished_ = false;
};

} // namespace

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t* paletteBgra, int entries, const std::uint8_t* indices,
                                           int width, int height)
{
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, std::uint32_t(width));
    put32(header, std::uint32_t(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> plte, trns;
    for (int i = 0; i < entries; ++i) {
        const std::uint8_t* e = paletteBgra + 4 * i;
        // Palette entries arrive as blue, green, red, alpha. PLTE takes red, green, blue, and the
        // alpha goes to tRNS.
        plte.insert(plte.end(), {e[2], e[1], e[0]});
        trns.push_back(e[3]);
    }
    chunk(out, "PLTE", plte);
    chunk(out, "tRNS", trns);
    std::vector<std::uint8_t> raw;
    // Each row gets a leading filter byte of 0. For 342 x 134 that is 134 x 343 = 45962 bytes,
    // which fits in one stored block.
    raw.reserve(std::size_t(height) * (std::size_t(width) + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), indices + std::ptrdiff_t(y) * width, indices + std::ptrdiff_t(y + 1) * width);
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

RawSessionFactory makeLogoFactory(const LogoOptions& options, const RegisterMap& map)
{
    return [options, &map](const Request& r) -> std::unique_ptr<RawSession> {
        // The capability is read from Hold[19] at each request, so the trigger write is left to
        // Modbus on other variants.
        const bool dark = map.hold(19) & caps::DarkDisplay;
        if (dark && r.function == WriteSingle && r.start == kLogoStartRegister && r.values.size() == 1
            && r.values[0] == kLogoStartValue)
            return std::make_unique<LogoSession>(options);
        return nullptr;
    };
}

} // namespace tessel::sim
