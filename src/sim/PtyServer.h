#pragma once

#include "Responder.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace tessel::sim {

struct LineConfig {
    std::string link;         // symlink to the client side, if any
    std::string recordPath;   // JSON lines of every request, if any
    bool verbose = false;
    unsigned wireBaud = 0;    // 0: as fast as the pseudo-terminal goes
    unsigned delayMs = 0;
    // A process of its own takes SIGTERM/SIGINT/SIGHUP/SIGUSR1 on the line's loop; a
    // server inside another program leaves the signals alone and is ended by stop().
    bool watchSignals = true;
};

// The controller's serial port: a pseudo-terminal whose client side the suite opens
// and closes as often as it likes. The server keeps its own handle on the client
// side so that the line never hangs up between sessions.
class PtyServer {
public:
    PtyServer(Responder& responder, LineConfig config);
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    bool open(std::string& error);
    // The path clients should open: the link if one was asked for.
    const std::string& clientPath() const { return config_.link.empty() ? slavePath_ : config_.link; }
    // Serves until SIGTERM, SIGINT or SIGHUP (when watching signals) or stop();
    // SIGUSR1 toggles silence.
    int run();
    // Ends run() from any thread; run() returns once the request in hand is answered.
    void stop();

    // Blocks the signals the loop takes; call before any other thread exists.
    static void prepareSignals();

private:
    void readOnce();
    void takeSignals();
    void serveRawSession();
    std::optional<std::int64_t> wakeDeadline() const;
    // Wire time of `bytes` on the simulated line; 0 when unpaced.
    std::int64_t wire(std::size_t bytes) const;
    std::int64_t quietNs() const;
    void deliver(const Exchange& exchange, std::int64_t requestEnd);
    void writeAll(const std::uint8_t* data, std::size_t n);
    void record(const Request& request);
    void log(const Exchange& exchange);

    Responder& responder_;
    LineConfig config_;
    int signals_ = -1;
    int stop_ = -1;  // eventfd written by stop()
    bool stopping_ = false;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    bool linked_ = false;
    std::FILE* recordFile_ = nullptr;
    // Monotonic nanoseconds. The simulated wire carries bytes one after the other:
    // what was read at t has arrived once the wire has carried it, from t or from the
    // end of what came before, whichever is later.
    std::int64_t inboundEnd_ = 0;    // the last bytes read are all in
    std::int64_t repliedUntil_ = 0;  // the last reply is all out
    std::int64_t started_ = 0;
};

} // namespace tessel::sim
