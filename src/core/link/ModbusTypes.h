#pragma once

#include <QMetaType>
#include <QVector>
#include <QtGlobal>

// Outcome of one Modbus transaction, in the order the handlers rely on:
// only srNormalReply counts as success.
enum TServerReply {
    srNone,             // no reply in time
    srInvalidFrame,     // a reply came but was damaged (CRC, framing)
    srUnexpectedReply,  // a well-formed reply that does not fit the request
    srUnmatchedReply,   // a reply from another server address
    srExceptionReply,   // the controller refused the request
    srNormalReply
};

enum TServerException : quint8 {
    seNone = 0,
    seIllegalFunction = 1,
    seIllegalDataAddress = 2,
    seIllegalDataValue = 3,
    seServerDeviceFailure = 4,
    seAcknowledge = 5,
    seServerDeviceBusy = 6,
    seOther = 255
};

struct TTransactionInfo {
    quint32 ID = 0;
    quint8 Address = 1;
    void *UserData = nullptr;
    quint32 Retries = 0;
    TServerReply Reply = srNone;
    TServerException Exception = seNone;
    quint8 ExceptionCode = 0;
};

using TRegisterValues = QVector<quint16>;

Q_DECLARE_METATYPE(TTransactionInfo)

const char *ServerReplyName(TServerReply reply);
