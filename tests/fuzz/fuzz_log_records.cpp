// Event and fault logs as read from a controller: headers, records, snapshots.
#include "FuzzSupport.h"

#include "logs/Logs.h"

#include <array>

// Reads up to 24 big-endian words from byte pairs. A short input leaves the rest at 0, so every
// call below gets defined words, and an odd last byte is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::array<quint16, 24> w{};
    for (size_t i = 0; i < w.size() && 2 * i + 1 < size; ++i)
        w[i] = quint16(data[2 * i] << 8 | data[2 * i + 1]);
    const TLogHeader header = DecodeLogHeader(w[0], w[1]);
    (void)header;
    (void)PreviousLogSlot(w[2], w[3]);
    // Words 4 and 5 form one 32-bit record, high word first, and both its time and its code are
    // taken from it.
    const quint32 record = quint32(w[4]) << 16 | w[5];
    (void)FormatLogTime(LogRecordTime(record));
    const int code = LogRecordCode(record);
    (void)LogEntryTypeFor(code);
    for (TLogKind kind : {TLogKind::FaultsWarnings, TLogKind::Events})
        (void)LogMessageText(kind, code);
    std::array<quint16, 20> snapshot{};
    // The snapshot is words 4 to 23, so it overlaps the record words above.
    std::copy_n(w.begin() + 4, snapshot.size(), snapshot.begin());
    for (const char *model : {"TesselA", "TesselD", "CorvelF", ""})
        (void)DecodeFaultSnapshot(snapshot, QString::fromLatin1(model));
    return 0;
}
