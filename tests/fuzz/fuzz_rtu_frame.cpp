// The master's judgement of reply bytes. The first bytes make the request
// (address, function, start, count, value), the rest is what came back.
// Properties: a decision never goes beyond the bytes received, once taken it
// does not change as more bytes arrive, and a normal read reply encodes back
// to the very bytes it was read from.
#include "FuzzSupport.h"

#include "link/RtuFrame.h"

namespace {

constexpr size_t kHeader = 7;

QByteArray ReadReply(quint8 address, const TRegisterValues &values)
{
    QByteArray out;
    out.append(char(address));
    out.append(char(rtu::fnReadHolding));
    out.append(char(values.size() * 2));
    for (quint16 v : values) {
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    }
    const quint16 crc = rtu::Crc16(reinterpret_cast<const quint8 *>(out.constData()), size_t(out.size()));
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

bool Same(const rtu::ParseResult &a, const rtu::ParseResult &b)
{
    return a.status == b.status && a.reply == b.reply && a.exceptionCode == b.exceptionCode
        && a.values == b.values && a.consumed == b.consumed && a.resync == b.resync;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeader || size > kHeader + 300)
        return 0;
    static const rtu::Function functions[] = {rtu::fnReadHolding, rtu::fnWriteSingle, rtu::fnWriteMultiple};
    rtu::Request request;
    request.address = data[0];
    request.function = functions[data[1] % 3];
    request.start = quint16(data[2] << 8 | data[3]);
    request.count = request.function == rtu::fnWriteSingle ? 1 : quint16(1 + data[4] % 125);
    for (int i = 0; i < request.count; ++i)
        request.values.append(quint16(data[5] << 8 | data[6]) + quint16(i));

    // A request frame carries its own CRC: the CRC over the whole frame is 0.
    const QByteArray frame = rtu::EncodeRequest(request);
    FUZZ_CHECK(rtu::Crc16(reinterpret_cast<const quint8 *>(frame.constData()), size_t(frame.size())) == 0);

    const quint8 *reply = data + kHeader;
    const size_t replySize = size - kHeader;
    const rtu::ParseResult whole = rtu::ParseReply(request, reply, replySize);
    FUZZ_CHECK(whole.consumed <= replySize);
    if (whole.status == rtu::ParseStatus::NeedMore)
        FUZZ_CHECK(whole.reply == srNone && whole.consumed == 0);

    // Byte by byte, as the port delivers them: undecided until some prefix,
    // then the same decision for every longer one.
    bool decided = false;
    rtu::ParseResult first;
    for (size_t n = 0; n <= replySize; ++n) {
        const rtu::ParseResult r = rtu::ParseReply(request, reply, n);
        if (!decided) {
            if (r.status == rtu::ParseStatus::Complete) {
                decided = true;
                first = r;
            }
        } else {
            FUZZ_CHECK(Same(r, first));
        }
    }
    if (decided)
        FUZZ_CHECK(Same(whole, first));

    if (whole.reply == srNormalReply) {
        FUZZ_CHECK(!whole.resync);
        if (request.function == rtu::fnReadHolding) {
            FUZZ_CHECK(whole.values.size() == request.count);
            const QByteArray again = ReadReply(request.address, whole.values);
            FUZZ_CHECK(size_t(again.size()) == whole.consumed);
            FUZZ_CHECK(again == QByteArray::fromRawData(reinterpret_cast<const char *>(reply), qsizetype(whole.consumed)));
        }
    }
    if (whole.reply == srExceptionReply)
        FUZZ_CHECK(whole.consumed == 5);
    return 0;
}
