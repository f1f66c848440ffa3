// INI text: loading never fails badly, and load, save, load gives the same
// sections, keys and values; any value written reads back as it was.
#include "FuzzSupport.h"

#include "settings/IniFile.h"

#include <QStringList>

namespace {

QStringList Content(const TIniFile &ini)
{
    QStringList out;
    for (const QString &s : ini.Sections()) {
        out << u'[' + s + u']';
        for (const QString &k : ini.Keys(s))
            out << k + u'=' + ini.ReadString(s, k);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Only text the suite takes is kept and written back: a file with a
    // malformed line is refused by every reader.
    TIniFile first;
    if (first.LoadData(bytes) && !first.FirstMalformedLine()) {
        const QByteArray saved = first.ToBytes();
        TIniFile second;
        FUZZ_CHECK(second.LoadData(saved));
        FUZZ_CHECK(Content(first) == Content(second));
        FUZZ_CHECK(second.ToBytes() == saved);
    }
    // The input as one value: whatever it holds, it reads back unchanged.
    const QString value = QString::fromLatin1(bytes);
    TIniFile out;
    out.WriteString(QStringLiteral("S"), QStringLiteral("k"), value);
    out.WriteString(QStringLiteral("S"), QStringLiteral("after"), QStringLiteral("1"));
    TIniFile in;
    FUZZ_CHECK(in.LoadData(out.ToBytes()));
    FUZZ_CHECK(in.ReadString(QStringLiteral("S"), QStringLiteral("k")) == value);
    FUZZ_CHECK(in.Keys(QStringLiteral("S")) == (QStringList{QStringLiteral("k"), QStringLiteral("after")}));
    return 0;
}
