#include "PtyServer.h"

#include "Pacing.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tessel::sim {

namespace {

constexpr std::int64_t kQuietNs = 20'000'000;  // a partial frame older than this never completes
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGUSR1};

std::int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

timespec fromNs(std::int64_t v) { return timespec{static_cast<time_t>(v / 1'000'000'000), static_cast<long>(v % 1'000'000'000)}; }

void sleepUntil(std::int64_t deadline)
{
    const timespec t = fromNs(deadline);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

sigset_t ourSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

} // namespace

void PtyServer::prepareSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = ourSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

PtyServer::PtyServer(Responder& responder, LineConfig config) : responder_(responder), config_(std::move(config)) {}

PtyServer::~PtyServer()
{
    if (linked_) {
        // Only remove the link if it is still ours.
        char target[4096];
        const ssize_t n = readlink(config_.link.c_str(), target, sizeof target - 1);
        if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == slavePath_)
            unlink(config_.link.c_str());
    }
    if (recordFile_)
        std::fclose(recordFile_);
    if (signals_ >= 0)
        close(signals_);
    if (stop_ >= 0)
        close(stop_);
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

bool PtyServer::open(std::string& error)
{
    // Blocked signals are read from a descriptor polled with the line, so that one
    // sent before a request is always seen before that request is read.
    if (config_.watchSignals) {
        const sigset_t set = ourSignals();
        signals_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
        if (signals_ < 0) {
            error = std::string("cannot watch signals: ") + std::strerror(errno);
            return false;
        }
    }
    stop_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (stop_ < 0) {
        error = std::string("cannot create the stop event: ") + std::strerror(errno);
        return false;
    }

    // Raw from the start: nothing may be echoed back before a client configures the port.
    termios raw{};
    cfmakeraw(&raw);
    cfsetspeed(&raw, B115200);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    slavePath_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);

    if (!config_.link.empty()) {
        struct stat st {};
        if (lstat(config_.link.c_str(), &st) == 0) {
            if (!S_ISLNK(st.st_mode)) {
                error = config_.link + " exists and is not a symlink";
                return false;
            }
            unlink(config_.link.c_str());
        }
        if (symlink(slavePath_.c_str(), config_.link.c_str()) != 0) {
            error = "cannot link " + config_.link + ": " + std::strerror(errno);
            return false;
        }
        linked_ = true;
    }
    if (!config_.recordPath.empty()) {
        recordFile_ = std::fopen(config_.recordPath.c_str(), "a");
        if (!recordFile_) {
            error = "cannot open " + config_.recordPath + ": " + std::strerror(errno);
            return false;
        }
    }
    if (recordFile_)
        responder_.setRecorder([this](const Request& r) { record(r); });
    started_ = nowNs();
    responder_.setClock([this] { return double(nowNs() - started_) / 1e9; });
    return true;
}

int PtyServer::run()
{
    while (!stopping_) {
        timespec timeout{};
        timespec* wait = nullptr;
        if (const auto deadline = wakeDeadline()) {
            timeout = fromNs(std::max<std::int64_t>(0, *deadline - nowNs()));
            wait = &timeout;
        }
        // A negative descriptor is skipped by poll: no signals watched, no entry.
        pollfd fds[] = {{signals_, POLLIN, 0}, {master_, POLLIN, 0}, {stop_, POLLIN, 0}};
        const int n = ppoll(fds, 3, wait, nullptr);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "tessel-sim: poll failed: %s\n", std::strerror(errno));
            return 1;
        }
        if (fds[2].revents & POLLIN) {
            stopping_ = true;
            continue;
        }
        if (fds[0].revents & POLLIN) {
            takeSignals();
            continue;  // signals first: the line is read on the next turn
        }
        if (fds[1].revents & POLLIN) {
            readOnce();
            if (responder_.unplugged()) {
                if (config_.verbose)
                    std::fprintf(stderr, "tessel-sim: cable pulled\n");
                break;
            }
        } else if (fds[1].revents) {
            // Hang-up cannot happen while we hold the client side; do not spin if it does.
            const timespec pause{0, 1'000'000};
            nanosleep(&pause, nullptr);
        } else if (responder_.rawSessionActive()) {
            serveRawSession();
        }
        if (responder_.hasPartialFrame() && nowNs() - inboundEnd_ >= quietNs()) {
            if (config_.verbose)
                std::fprintf(stderr, "tessel-sim: line quiet, partial frame dropped\n");
            responder_.lineQuiet();
        }
    }
    return 0;
}

void PtyServer::stop()
{
    if (stop_ < 0)
        return;
    const std::uint64_t one = 1;
    while (write(stop_, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void PtyServer::takeSignals()
{
    signalfd_siginfo info{};
    while (read(signals_, &info, sizeof info) == ssize_t(sizeof info)) {
        if (info.ssi_signo != SIGUSR1) {
            stopping_ = true;
            continue;
        }
        responder_.faults().toggleSilence();
        if (config_.verbose)
            std::fprintf(stderr, "tessel-sim: %s\n", responder_.faults().silenced() ? "silenced" : "answering again");
    }
}

std::optional<std::int64_t> PtyServer::wakeDeadline() const
{
    if (responder_.hasPartialFrame())
        return inboundEnd_ + quietNs();
    if (const auto wake = responder_.rawWakeAt())
        return started_ + static_cast<std::int64_t>(*wake * 1e9);
    return std::nullopt;
}

// Raw-protocol handlers (firmware loaders, logo upload) hold the line through the
// responder's raw session: what they receive is served by readOnce like any
// request; here they get the quiet line, for time-outs and for speaking first.
void PtyServer::serveRawSession()
{
    const Exchange e = responder_.rawIdle();
    if (config_.verbose && !e.reply.empty())
        log(e);
    deliver(e, nowNs());
}

std::int64_t PtyServer::wire(std::size_t bytes) const
{
    return config_.wireBaud ? wireTimeNs(bytes, config_.wireBaud) : 0;
}

std::int64_t PtyServer::quietNs() const
{
    // At least the 3.5 character times of the line, never less than a pseudo-terminal needs.
    return std::max(kQuietNs, wire(4));
}

void PtyServer::readOnce()
{
    std::uint8_t buf[4096];
    const ssize_t n = read(master_, buf, sizeof buf);
    if (n <= 0)
        return;
    inboundEnd_ = std::max(nowNs(), inboundEnd_) + wire(static_cast<std::size_t>(n));
    const std::size_t droppedBefore = responder_.droppedBytes();
    const auto exchanges = responder_.receive(std::span(buf, static_cast<std::size_t>(n)));
    if (config_.verbose && responder_.droppedBytes() != droppedBefore)
        std::fprintf(stderr, "tessel-sim: skipped %zu bytes of noise\n", responder_.droppedBytes() - droppedBefore);
    // A request of this chunk ended on the wire before the requests that follow it.
    std::size_t after = 0;
    for (const Exchange& e : exchanges)
        after += e.requestBytes;
    for (const Exchange& e : exchanges) {
        after -= e.requestBytes;
        if (config_.verbose)
            log(e);
        deliver(e, inboundEnd_ - wire(after));
    }
}

void PtyServer::deliver(const Exchange& e, std::int64_t requestEnd)
{
    if (e.reply.empty())
        return;
    // Absolute deadlines: the reply starts once the request is in (and the previous
    // reply is out), and each chunk leaves when the wire would have carried it.
    const std::int64_t start = std::max(requestEnd + std::int64_t(config_.delayMs) * 1'000'000, repliedUntil_);
    repliedUntil_ = start + wire(e.reply.size());
    if (!config_.wireBaud) {
        if (start > nowNs())
            sleepUntil(start);
        writeAll(e.reply.data(), e.reply.size());
        return;
    }
    std::size_t offset = 0;
    for (const WireChunk& c : wireSchedule(e.reply.size(), config_.wireBaud)) {
        sleepUntil(start + c.dueNs);
        writeAll(e.reply.data() + offset, c.bytes);
        offset += c.bytes;
    }
}

void PtyServer::writeAll(const std::uint8_t* data, std::size_t n)
{
    bool flushed = false;
    while (n > 0) {
        const ssize_t w = write(master_, data, n);
        if (w > 0) {
            data += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && errno != EAGAIN)
            return;
        pollfd pfd{master_, POLLOUT, 0};
        if (poll(&pfd, 1, 50) > 0)
            continue;
        if (flushed)
            return;
        // The client side is full of replies nobody read: a closed session's leftovers.
        tcflush(slave_, TCIFLUSH);
        flushed = true;
    }
}

void PtyServer::record(const Request& r)
{
    if (!recordFile_)
        return;
    // The time the request was taken, in milliseconds since 1970, so that a
    // record lines up with the master's own clock.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::string line = describeAsJson(r);
    line.insert(line.size() - 1, ",\"ms\":" + std::to_string(ms));
    std::fputs((line + "\n").c_str(), recordFile_);
    std::fflush(recordFile_);
}

void PtyServer::log(const Exchange& e)
{
    const std::string what = e.request ? describeAsJson(*e.request) : "raw " + std::to_string(e.requestBytes) + " bytes";
    const char* outcome = !e.forUs                                ? "not for us"
                        : e.reply.empty()                         ? "no reply"
                        : (e.reply.size() > 1 && e.reply[1] & 0x80) ? "exception"
                                                                  : "reply";
    std::fprintf(stderr, "tessel-sim: %s -> %s (%zu bytes)\n", what.c_str(), outcome, e.reply.size());
}

} // namespace tessel::sim
