#pragma once

#include "ModbusTypes.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstddef>

// Modbus RTU frames as the master writes and reads them: pure functions with
// no port, so that every rule of reply matching can be exercised on bytes.
namespace rtu {

enum Function : quint8 { fnReadHolding = 3, fnWriteSingle = 6, fnWriteMultiple = 16 };

// One request as the master sent it; the reply is judged against it.
struct Request {
    quint8 address = 1;
    quint8 function = fnReadHolding;
    quint16 start = 0;
    quint16 count = 0;         // registers read or written (1 for a single write)
    TRegisterValues values;    // what a write sends
};

// CRC-16/MODBUS (polynomial 0xA001 reflected, initial 0xFFFF).
quint16 Crc16(const quint8 *data, std::size_t size);

// The whole request frame, CRC included (low byte first).
QByteArray EncodeRequest(const Request &request);

// Where the bytes received since the request was written stand.
enum class ParseStatus {
    NeedMore, // a valid prefix of the awaited reply: keep reading
    Complete  // the request is decided: see reply
};

struct ParseResult {
    ParseStatus status = ParseStatus::NeedMore;
    TServerReply reply = srNone;
    quint8 exceptionCode = 0;
    TRegisterValues values;   // the registers of a normal read reply
    std::size_t consumed = 0; // bytes of the reply frame; the rest is not part of it
    // The bytes did not form the awaited reply: the line must fall silent
    // before anything it carries can be trusted again.
    bool resync = false;
};

// Judges the bytes received after a request was written. A reply counts only
// when the address is the request's, the function is the request's (or that
// function with bit 7 set and an exception code), a read carries exactly
// 2 x count bytes, a single write echoes address and value, a multiple write
// echoes start and count, and the CRC holds. The length of the awaited frame
// is known from its first bytes, so a complete reply is decided as soon as
// its last byte is in; bytes beyond it are reported through consumed.
ParseResult ParseReply(const Request &request, const quint8 *data, std::size_t size);

// The exception of an exception reply's code.
TServerException ExceptionFromCode(quint8 code);

} // namespace rtu
