/*
 * Turns bytes from the line into exchanges. Normally these are Modbus frames parsed and answered
 * through the handler; after a request that starts a raw transfer, incoming bytes go straight to
 * that transfer until it reports finished.
 */
#include "Responder.h"

namespace tessel::sim {

Responder::Responder(RegisterMap& map, const ModelProfile& model, FaultPolicy faults)
    : map_(map), handler_(map), faults_(std::move(faults)), live_(model), parser_(handler_.address())
{
}

std::vector<Exchange> Responder::receive(std::span<const std::uint8_t> bytes)
{
    std::vector<Exchange> out;
    // In raw mode the whole chunk becomes one exchange, however many bytes it holds.
    if (raw_)
        return receiveRaw(out, bytes);
    parser_.feed(bytes);
    while (auto frame = parser_.next()) {
        out.push_back(respond(*frame));
        if (raw_) {
            // Whatever followed the switching request already belongs to the raw protocol.
            if (const Bytes rest = parser_.takeRemaining(); !rest.empty())
                return receiveRaw(out, rest);
            break;
        }
    }
    return out;
}

std::vector<Exchange> Responder::receiveRaw(std::vector<Exchange>& out, std::span<const std::uint8_t> bytes)
{
    out.push_back(rawExchange(bytes.size(), raw_->receive(bytes)));
    return out;
}

Exchange Responder::rawIdle()
{
    return raw_ ? rawExchange(0, raw_->idle(uptime())) : Exchange{};
}

Exchange Responder::rawExchange(std::size_t bytesIn, Bytes out)
{
    // Dropping a finished transfer sends the next bytes back through the Modbus parser.
    if (raw_->finished())
        raw_.reset();
    return {bytesIn, std::nullopt, true, std::move(out)};
}

Exchange Responder::respond(std::span<const std::uint8_t> frame)
{
    Exchange e;
    e.requestBytes = frame.size();
    e.request = decodeRequest(frame);
    const Request& r = *e.request;
    e.forUs = r.address == handler_.address();
    if (!e.forUs)
        return e;
    // Requests for this address are recorded even when the fault policy keeps the controller
    // silent.
    if (recorder_)
        recorder_(r);
    if (!faults_.answers())
        return e;
    // Live values are updated for the current uptime before handling, so a read sees them fresh.
    live_.update(map_, uptime());
    if (const auto code = faults_.rejection(r.start); code && r.hasRange)
        e.reply = exceptionReply(r.address, r.function, *code);
    else
        e.reply = handler_.handle(r).value_or(Bytes{});
    if (rawFactory_)
        raw_ = rawFactory_(r);
    if (raw_) {
        e.reply = raw_->start(r, std::move(e.reply));
        if (raw_->finished())
            raw_.reset();
    }
    // Damage comes after the raw transfer may have replaced the reply, and an empty reply is never
    // damaged.
    if (!e.reply.empty())
        faults_.damage(e.reply);
    return e;
}

} // namespace tessel::sim
