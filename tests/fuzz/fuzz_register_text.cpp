// Texts as controllers hold them in registers, and back.
#include "FuzzSupport.h"

#include "registers/RegisterText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TRegisterValues words;
    // Pairs bytes into big-endian words. An odd last byte is left out, so an input of zero or one
    // byte gives no words.
    for (size_t i = 0; i + 1 < size; i += 2)
        words << quint16(data[i] << 8 | data[i + 1]);
    const QString text = DecodeRegisterText(words);
    (void)EncodeTextToRegisters(text);
    (void)EncodeTextToRegisters(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
