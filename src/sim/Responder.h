#pragma once

#include "Content.h"
#include "Faults.h"
#include "Modbus.h"
#include "RegisterMap.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace tessel::sim {

// A transfer that takes the line away from Modbus: the firmware loaders and the logo
// upload speak their own protocols on the same port once a request has switched the
// controller over. While one is active every received byte goes to it.
class RawSession {
public:
    virtual ~RawSession() = default;
    // What goes back for the request that switched the line over: by default its
    // Modbus answer; a loader may answer its announcement its own way, or not at all.
    virtual Bytes start(const Request&, Bytes modbusReply) { return modbusReply; }
    virtual Bytes receive(std::span<const std::uint8_t> bytes) = 0;
    // The line is quiet: a protocol that keeps time of its own (time-outs, asking for
    // the next packet) speaks here. wakeAt() says when it next wants to be asked.
    virtual Bytes idle(double /*uptimeSeconds*/) { return {}; }
    virtual std::optional<double> wakeAt() const { return std::nullopt; }
    // Done: the line goes back to Modbus.
    virtual bool finished() const = 0;
    // The cable was pulled in the middle of the session.
    virtual bool unplugged() const { return false; }
};

// Asked for every request to us that is answered, once the request has been carried
// out; returns a session when that request hands the line over to raw traffic.
using RawSessionFactory = std::function<std::unique_ptr<RawSession>(const Request&)>;

// What happened to one received frame (or one chunk of raw traffic).
struct Exchange {
    std::size_t requestBytes = 0;   // length on the line, for pacing
    std::optional<Request> request; // absent for raw traffic
    bool forUs = false;
    Bytes reply;                    // empty: nothing goes back
};

// The controller's side of the line: frames in, replies out, with the faults a
// test asked for. No I/O and no clock of its own.
class Responder {
public:
    Responder(RegisterMap& map, const ModelProfile& model, FaultPolicy faults = {});

    std::vector<Exchange> receive(std::span<const std::uint8_t> bytes);
    // The line has been quiet: whatever partial frame is buffered is dropped.
    void lineQuiet() { parser_.dropPartial(); }
    bool hasPartialFrame() const { return parser_.hasPartial(); }
    std::size_t droppedBytes() const { return parser_.droppedBytes(); }

    // Handles one complete, CRC-valid frame.
    Exchange respond(std::span<const std::uint8_t> frame);

    void setRecorder(std::function<void(const Request&)> recorder) { recorder_ = std::move(recorder); }
    void setClock(std::function<double()> uptimeSeconds) { uptime_ = std::move(uptimeSeconds); }
    void setRawSessionFactory(RawSessionFactory factory) { rawFactory_ = std::move(factory); }
    bool rawSessionActive() const { return raw_ != nullptr; }
    // For the line's main loop while a raw session holds the line.
    std::optional<double> rawWakeAt() const { return raw_ ? raw_->wakeAt() : std::nullopt; }
    Exchange rawIdle();

    FaultPolicy& faults() { return faults_; }
    bool unplugged() const { return faults_.unplugged() || (raw_ && raw_->unplugged()); }
    RegisterMap& map() { return map_; }

private:
    std::vector<Exchange> receiveRaw(std::vector<Exchange>& out, std::span<const std::uint8_t> bytes);
    Exchange rawExchange(std::size_t bytesIn, Bytes out);
    double uptime() const { return uptime_ ? uptime_() : 0.0; }

    RegisterMap& map_;
    RequestHandler handler_;
    FaultPolicy faults_;
    LiveBlock live_;
    FrameParser parser_;  // framing for the handler's address
    std::function<void(const Request&)> recorder_;
    std::function<double()> uptime_;
    RawSessionFactory rawFactory_;
    std::unique_ptr<RawSession> raw_;
};

} // namespace tessel::sim
