/*
 * Simulates the controller's two firmware loaders as raw sessions that take over the line once a
 * matching Modbus request arrives. The factory picks CurrentLoader or OldLoader from the request
 * and the configured kind. Both derive from LoaderSession, which keeps the received image, the
 * quiet-time clock and any delayed answer, and writes the image to a file when the session is
 * destroyed. Sessions learn the time only through idle(), so after every step wakeAt() asks for an
 * immediate idle() call, which stamps the clock. The session ends after quietSeconds without
 * progress, or when the loader finishes or fails.
 */
#include "Loaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tessel::sim {

namespace {

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// What both loaders share: the image as it arrives, the time of the last
// byte heard, and the dump of what was received when the session ends.
class LoaderSession : public RawSession {
public:
    LoaderSession(const LoaderOptions& o, std::uint16_t model, std::uint16_t generation)
        : o_(o), model_(model), generation_(generation) {}
    ~LoaderSession() override { dump(); }

    bool finished() const override { return finished_; }
    bool unplugged() const override { return unplugged_; }
    std::optional<double> wakeAt() const override
    {
        if (finished_)
            return std::nullopt;
        // The clock is read in idle(): ask at once after a step.
        if (!lastStep_ || steppedSinceIdle_)
            return 0.0;
        double wake = *lastStep_ + o_.quietSeconds;
        if (pendingAt_)
            wake = std::min(wake, *pendingAt_);
        return wake;
    }
    Bytes idle(double now) override
    {
        if (!lastStep_ || steppedSinceIdle_) {
            lastStep_ = now;
            steppedSinceIdle_ = false;
            // A delay given by sayLater() is relative; here it becomes an absolute deadline,
            // measured from the clock reading taken right after the step that asked for it.
            if (pendingDelay_) {
                pendingAt_ = now + *pendingDelay_;
                pendingDelay_.reset();
            }
        }
        if (pendingAt_ && now >= *pendingAt_) {
            pendingAt_.reset();
            return later();
        }
        // A loader that makes no progress gives up and the application runs
        // again (bytes that lead nowhere, such as Modbus probes, do not count).
        if (now >= *lastStep_ + o_.quietSeconds)
            finished_ = true;
        return {};
    }

protected:
    void stepped() { steppedSinceIdle_ = true; }
    // Something to say after `delay` seconds of work (the check of the image).
    void sayLater(double delay)
    {
        // Also marks a step, so that the next idle() converts the delay into a deadline from the
        // current time.
        pendingDelay_ = delay;
        steppedSinceIdle_ = true;
    }
    virtual Bytes later() { return {}; }
    void finish() { finished_ = true; }
    // Block (frame) `n` has arrived: true when the cable is pulled at it.
    bool pullsCableAt(unsigned n)
    {
        // Block numbers start at 1, so unplugBlock 0 never matches. Once the cable is pulled, the
        // session stays unplugged.
        unplugged_ = unplugged_ || (o_.unplugBlock != 0 && n == o_.unplugBlock);
        return unplugged_;
    }
    bool signatureAccepted() const
    {
        // The image's last four bytes hold two big-endian words, the model code and then the
        // generation, and both must equal the controller's own. An image under four bytes, or
        // refuseSignature, fails.
        if (o_.refuseSignature || image_.size() < 4)
            return false;
        const auto n = image_.size();
        const std::uint16_t w0 = std::uint16_t(image_[n - 4] << 8 | image_[n - 3]);
        const std::uint16_t w1 = std::uint16_t(image_[n - 2] << 8 | image_[n - 1]);
        return w0 == model_ && w1 == generation_;
    }
    void dump()
    {
        // Called from the destructor whatever the outcome, so a partial image is kept, and an
        // empty image still yields an empty file. Nothing is written without a path.
        if (o_.imagePath.empty() || dumped_)
            return;
        dumped_ = true;
        // Written aside, then renamed: a reader never sees half an image.
        const std::string part = o_.imagePath + ".part";
        if (std::FILE* f = std::fopen(part.c_str(), "wb")) {
            if (!image_.empty())
                std::fwrite(image_.data(), 1, image_.size(), f);
            std::fclose(f);
            std::rename(part.c_str(), o_.imagePath.c_str());
        }
    }

    // Held by value, so a session does not depend on the factory's options after creation.
    const LoaderOptions o_;
    const std::uint16_t model_;
    const std::uint16_t generation_;
    Bytes image_;
    // The image length announced by the sender; the received image is never allowed to grow past
    // it.
    std::size_t expected_ = 0;

private:
    std::optional<double> lastStep_;
    bool steppedSinceIdle_ = false;
    std::optional<double> pendingDelay_;
    std::optional<double> pendingAt_;
    bool finished_ = false;
    bool unplugged_ = false;
    bool dumped_ = false;
};

class CurrentLoader final : public LoaderSession {
public:
    using LoaderSession::LoaderSession;

    Bytes receive(std::span<const std::uint8_t> bytes) override
    {
        if (o_.silent || stalled_)
            return {};
        // Until the command is complete, bytes are collected and scanned for "OTA_BEGIN:" followed
        // by CRLF. Anything before the command, such as Modbus probes, is ignored and does not
        // count as a step.
        if (!begun_) {
            line_.insert(line_.end(), bytes.begin(), bytes.end());
            const std::string s(line_.begin(), line_.end());
            const auto at = s.find("OTA_BEGIN:");
            const auto end = s.find("\r\n", at == std::string::npos ? 0 : at);
            if (at == std::string::npos || end == std::string::npos)
                return {};
            // Reads the decimal size after the ten characters of the prefix. A missing or
            // non-numeric size gives 0, which is refused with ERR:SIZE and ends the session.
            expected_ = std::strtoul(s.c_str() + at + 10, nullptr, 10);
            begun_ = true;
            line_.clear();
            stepped();
            if (expected_ == 0) {
                finish();
                return text("ERR:SIZE\r\n");
            }
            return text("OK:READY\r\n");
        }
        Bytes out;
        for (std::uint8_t b : bytes) {
            if (image_.size() >= expected_)
                break;  // nothing more belongs to the image
            image_.push_back(b);
            inBlock_++;
            // A block closes after kCurrentBlock bytes, or after the bytes left from the block's
            // start, so the last block may be short. For 10000 bytes, the ACKs come after 4096,
            // 8192 and 10000 bytes.
            if (inBlock_ < std::min(kCurrentBlock, expected_ - (image_.size() - inBlock_)))
                continue;
            inBlock_ = 0;
            ++block_;
            stepped();
            // A dropped or unplugged block gets no ACK, and the loader stalls, ignoring every
            // later byte until the quiet time ends the session.
            if (block_ == o_.dropBlock || pullsCableAt(block_)) {
                stalled_ = true;
                return out;
            }
            if (block_ == o_.errorBlock) {
                finish();  // the loader gives up at once
                const Bytes e = text("ERR:CRC\r\n");
                out.insert(out.end(), e.begin(), e.end());
                return out;
            }
            const Bytes ack = text("ACK\r\n");
            out.insert(out.end(), ack.begin(), ack.end());
            // After the last ACK, the verdict comes about 50 ms later from later(), not in this
            // reply.
            if (image_.size() == expected_)
                sayLater(0.05);  // the loader checks the image before it answers
        }
        return out;
    }

private:
    Bytes later() override
    {
        finish();
        return signatureAccepted() ? text("OK:COMPLETED\r\n") : text("ERR:SIGNATURE\r\n");
    }

    Bytes line_;
    bool begun_ = false;
    bool stalled_ = false;
    std::size_t inBlock_ = 0;
    unsigned block_ = 0;
};

class OldLoader final : public LoaderSession {
public:
    OldLoader(const LoaderOptions& o, std::uint16_t model, std::uint16_t generation)
        : LoaderSession(o, model, generation) {}

    Bytes start(const Request& r, Bytes) override
    {
        // Fewer than four words cannot carry both size and signature, so the dialogue ends at
        // once.
        if (r.values.size() < 4)
            return ended();
        // The size is a 32-bit count, high word first: values 1 and 0 announce 65536 bytes.
        expected_ = (std::size_t(r.values[0]) << 16) | r.values[1];
        // The announcement carries the image's own trailer: model code, generation.
        signature_ = {r.values[2], r.values[3]};
        if (o_.silent)
            return {};
        // A silent loader has already returned above, even for a bad announcement. Here, only the
        // model code is compared; a refusal or a zero size ends the dialogue before any frame is
        // asked for.
        if (o_.refuseSignature || signature_.first != model_ || expected_ == 0)
            return ended();
        return text("*?#");
    }

    Bytes receive(std::span<const std::uint8_t> bytes) override
    {
        // After "*$#", the loader only waits for the sender's "Fim", which may arrive split across
        // reads, so bytes are accumulated until it appears.
        if (ending_) {
            tail_.insert(tail_.end(), bytes.begin(), bytes.end());
            if (std::string_view(reinterpret_cast<const char*>(tail_.data()), tail_.size()).find("Fim")
                != std::string_view::npos)
                finish();
            return {};
        }
        if (o_.silent || stalled_)
            return {};
        Bytes out;
        for (std::uint8_t b : bytes) {
            if (image_.size() >= expected_)
                break;
            image_.push_back(b);
            ++inFrame_;
            // Frames are 256 bytes, except for a shorter last one: for 600 bytes, the frames end
            // at 256, 512 and 600.
            if (inFrame_ < std::min(kOldFrame, expected_ - (image_.size() - inFrame_)))
                continue;
            inFrame_ = 0;
            stepped();
            if (++frame_ == o_.dropBlock || pullsCableAt(frame_)) {
                stalled_ = true;
                return out;
            }
            // Each full frame asks for the next with "*?#"; the last one ends the dialogue
            // instead.
            const Bytes next = image_.size() == expected_ ? ended() : text("*?#");
            out.insert(out.end(), next.begin(), next.end());
        }
        return out;
    }

private:
    Bytes ended()
    {
        ending_ = true;
        return text("*$#");
    }

    std::pair<std::uint16_t, std::uint16_t> signature_{};
    bool ending_ = false;
    bool stalled_ = false;
    Bytes tail_;
    std::size_t inFrame_ = 0;
    unsigned frame_ = 0;
};

} // namespace

RawSessionFactory makeLoaderFactory(const LoaderOptions& options, const RegisterMap& map)
{
    // Captures the map by reference, so the map must outlive the factory. The model (Hold[0]) and
    // the generation (Hold[24]) are read when each session is created. Any other request gives
    // nullptr and stays with Modbus.
    return [options, &map](const Request& r) -> std::unique_ptr<RawSession> {
        const std::uint16_t model = map.hold(0);
        const std::uint16_t generation = map.hold(24);
        if (options.kind == LoaderKind::Current && r.function == WriteSingle && r.start == kUpdateModeRegister
            && r.values.size() == 1 && r.values[0] == kUpdateModeKey)
            return std::make_unique<CurrentLoader>(options, model, generation);
        if (options.kind == LoaderKind::Old && r.function == WriteMultiple && r.start == kOldLoaderAnnounce
            && r.count == 4)
            return std::make_unique<OldLoader>(options, model, generation);
        return nullptr;
    };
}

} // namespace tessel::sim
