/*
 * Names a reply kind for diagnostics and holds the argument check each master runs before it
 * queues a request.
 */
#include "ModbusMaster.h"

const char *ServerReplyName(TServerReply reply)
{
    switch (reply) {
    case srNone: return "srNone";
    case srInvalidFrame: return "srInvalidFrame";
    case srUnexpectedReply: return "srUnexpectedReply";
    case srUnmatchedReply: return "srUnmatchedReply";
    case srExceptionReply: return "srExceptionReply";
    case srNormalReply: return "srNormalReply";
    }
    return "?";
}

bool ModbusMaster::checkRequest(int count, int maxCount)
{
    if (!isActive()) {
        setLastError(QStringLiteral("the Modbus link is not open"));
        return false;
    }
    // For a maxCount of 125, counts of 0 and 126 are refused, while 1 and 125 both pass.
    if (count < 1 || count > maxCount) {
        setLastError(QStringLiteral("register count %1 out of range 1..%2").arg(count).arg(maxCount));
        return false;
    }
    return true;
}
