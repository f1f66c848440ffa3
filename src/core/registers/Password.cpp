/*
 * Turns a typed five-digit password into the 16-bit check word the controller stores, and tests
 * that typed text has that five-digit form.
 */
#include "Password.h"

quint16 Crc16Modbus(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

quint16 PasswordCheckWord(const QString &digits)
{
    return Crc16Modbus(digits.toLatin1());
}

bool IsPasswordText(const QString &digits)
{
    if (digits.size() != 5)
        return false;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
