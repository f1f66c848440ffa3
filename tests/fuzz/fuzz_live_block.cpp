// The live block of every model's layout, whatever the words hold.
#include "FuzzSupport.h"

#include "monitor/LiveData.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Zero-filled, so short inputs leave the trailing words at 0.
    std::array<quint16, 251> r{};
    for (size_t i = 0; i < r.size() && 2 * i + 1 < size; ++i)
        r[i] = quint16(data[2 * i] << 8 | data[2 * i + 1]);
    // The first byte times 3 is at most 765, so it fits a quint16.
    const quint16 nominal = size > 0 ? quint16(data[0] * 3) : 0;
    (void)DecodeLiveData(r.data(), false, nominal);
    (void)DecodeLiveData(r.data(), true, nominal);
    // Three fixed selectors plus the raw first word, which can be any 16-bit value.
    for (int selCons : {0, 1, 2, int(r[0])})
        (void)DecodeEngineValues(r.data(), selCons);
    (void)DecodeLamps(r[1], true);
    (void)DecodeLamps(r[1], false);
    return 0;
}
