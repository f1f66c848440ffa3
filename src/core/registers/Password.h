#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The controller keeps only a 16-bit check word of its five-digit password:
// CRC-16/MODBUS (initial 0xFFFF, reflected polynomial 0xA001, no final
// inversion) over the digit characters as bytes.
quint16 Crc16Modbus(const QByteArray &bytes);
quint16 PasswordCheckWord(const QString &digits);
// Exactly five characters, each "0".."9".
bool IsPasswordText(const QString &digits);
