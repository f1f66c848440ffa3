#pragma once

#include "link/ModbusTypes.h"

#include <QString>

class ModbusMaster;

// Texts in registers: two 8-bit characters per register, high byte first,
// ended by a zero byte; each byte is the Latin-1 character of that code.
// Decoding stops at a register whose high byte is 0 (it adds nothing) or
// after a low byte of 0 (its high byte still counts).
QString DecodeRegisterText(const quint16 *values, int count);
QString DecodeRegisterText(const TRegisterValues &values);

// The inverse: pairs of characters, a missing second one gives 0; at most
// 32 registers (64 characters).
TRegisterValues EncodeTextToRegisters(const QString &text);

// Writes the text with one Write Multiple Registers at address; an empty
// text writes nothing. Returns the transaction id, 0 when nothing was sent.
quint32 SendTextToRegisters(ModbusMaster &master, const QString &text, quint16 address);

constexpr bool TestBit(quint16 word, int n)
{
    return n >= 0 && n < 16 && ((word >> n) & 1u) != 0;
}

constexpr quint16 SetBit(quint16 word, int n, bool on)
{
    if (n < 0 || n >= 16)
        return word;
    return on ? quint16(word | (1u << n)) : quint16(word & ~(1u << n));
}
