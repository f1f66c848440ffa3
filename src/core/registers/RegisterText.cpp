/*
 * Converts between register words and text, two bytes per register, and writes a text to the
 * controller in a single request.
 */
#include "RegisterText.h"

#include "link/ModbusMaster.h"

QString DecodeRegisterText(const quint16 *values, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const auto high = quint8(values[i] >> 8);
        const auto low = quint8(values[i] & 0xFF);
        // A zero high byte ends the text there; a zero low byte ends it after that register's
        // first character.
        if (high == 0)
            break;
        text += QChar(high);
        if (low == 0)
            break;
        text += QChar(low);
    }
    return text;
}

QString DecodeRegisterText(const TRegisterValues &values)
{
    return DecodeRegisterText(values.constData(), int(values.size()));
}

TRegisterValues EncodeTextToRegisters(const QString &text)
{
    static constexpr int kMaxRegisters = 32;
    // Text past 64 characters is dropped. An odd length pads the last register, so "ABC" gives
    // 0x4142 and 0x4300.
    const QByteArray bytes = text.left(2 * kMaxRegisters).toLatin1();
    TRegisterValues regs;
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const auto high = quint8(bytes.at(i));
        const auto low = i + 1 < bytes.size() ? quint8(bytes.at(i + 1)) : quint8(0);
        regs << quint16((high << 8) | low);
    }
    return regs;
}

quint32 SendTextToRegisters(ModbusMaster &master, const QString &text, quint16 address)
{
    const TRegisterValues regs = EncodeTextToRegisters(text);
    // Returns 0 without sending when the text is empty or the link is not active.
    if (regs.isEmpty() || !master.isActive())
        return 0;
    return master.WriteMultipleRegisters(address, regs);
}
