#pragma once

#include "ModbusTypes.h"

#include <QString>

// What happened to a request, in the user's language, for messages that end
// up in front of a technician ("no reply from the controller", "the
// controller refused the request (code 2)").
QString DescribeReply(const TTransactionInfo &info);

// A piece of outside input quoted in a message: cut to a readable length,
// line breaks and other control characters shown as escapes.
QString QuoteForMessage(const QString &text, int maxChars = 40);
