#include "IniFile.h"

#include <QSaveFile>

// Bytes as they stand: the files are Latin-1, not UTF-8.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <cctype>
#include <list>

struct TIniFile::Impl {
    // Single-byte, case-insensitive, one value per key.
    CSimpleIniA ini{false, false, false};
};

namespace {

QByteArray latin1(const QString &s)
{
    return s.toLatin1();
}

// CR LF, a lone LF and a lone CR all end a line, as the reader treats them.
QByteArray unifiedLineEnds(QByteArray bytes)
{
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return bytes;
}

// A value that would not read back as it was if written plainly: line
// breaks and other control characters, spaces the reader trims, a leading
// quote, characters beyond Latin-1.
bool needsQuoting(const QString &v)
{
    if (v.isEmpty())
        return false;
    if (v.front().isSpace() || v.back().isSpace() || v.front() == u'"')
        return true;
    for (const QChar c : v) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.unicode() > 0xFF)
            return true;
    }
    return false;
}

// Such a value is written between double quotes, with \\, \" and \xHH or
// \uHHHH escapes inside; readers that only strip the quotes still see
// ordinary text unharmed.
QByteArray quoted(const QString &v)
{
    QByteArray out("\"");
    for (const QChar c : v) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u == 0x7F) {
            out += "\\x" + QByteArray::number(u, 16).rightJustified(2, '0');
        } else if (u > 0xFF) {
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
        } else {
            out += char(u);
        }
    }
    return out + '"';
}

// The value of exactly `width` hexadecimal digits, -1 when they are not.
int hexValue(const QByteArray &digits, int width)
{
    if (digits.size() != width)
        return -1;
    for (const char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return -1;
    }
    return digits.toInt(nullptr, 16);
}

// The text a stored value stands for: a quoted value loses its quotes and
// escapes; anything else is the value itself.
QString unquoted(const QByteArray &raw)
{
    if (raw.size() < 2 || !raw.startsWith('"') || !raw.endsWith('"'))
        return QString::fromLatin1(raw);
    const QByteArray inner = raw.mid(1, raw.size() - 2);
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c == '\\' && i + 1 < inner.size()) {
            const char e = inner[i + 1];
            if (e == '\\' || e == '"') {
                out += QLatin1Char(e);
                ++i;
                continue;
            }
            const int width = e == 'x' ? 2 : e == 'u' ? 4 : 0;
            const int v = width ? hexValue(inner.mid(i + 2, width), width) : -1;
            if (v >= 0) {
                out += QChar(char16_t(v));
                i += 1 + width;
                continue;
            }
        }
        out += QLatin1Char(c);
    }
    return out;
}

// A line the reader would skip: not blank, no comment, no "[section]" and
// no "key=value" with a key.
bool malformedLine(QByteArray line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return false;
    // A section needs a name: keys under "[]" would be taken for keys
    // before any section, and saved as such.
    if (line.startsWith('[')) {
        const qsizetype close = line.indexOf(']');
        return close < 0 || line.mid(1, close - 1).trimmed().isEmpty();
    }
    const qsizetype eq = line.indexOf('=');
    return eq <= 0 || line.left(eq).trimmed().isEmpty();
}

template <typename List>
void sortByFileOrder(List &list)
{
    list.sort(CSimpleIniA::Entry::LoadOrder());
}

} // namespace

TIniFile::TIniFile() : d(std::make_unique<Impl>()) {}

TIniFile::TIniFile(const QString &path, TFileKind kind)
    : d(std::make_unique<Impl>()), m_path(path), m_kind(kind)
{
}

TIniFile::~TIniFile() = default;

bool TIniFile::Load(QString *error)
{
    const TCheckedFile file = readCheckedFile(m_kind, m_path);
    if (!file.ok()) {
        d->ini.Reset();
        m_malformedLine = 0;
        if (error)
            *error = file.error;
        return false;
    }
    return LoadData(file.bytes, error);
}

bool TIniFile::LoadData(const QByteArray &data, QString *error)
{
    const QByteArray bytes = unifiedLineEnds(data);
    d->ini.Reset();
    m_malformedLine = 0;
    if (bytes.contains('\0')) {
        if (error)
            *error = QStringLiteral("not a text file");
        return false;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size() && !m_malformedLine; ++i) {
        if (malformedLine(lines[i]))
            m_malformedLine = int(i + 1);
    }
    const SI_Error rc = d->ini.LoadData(bytes.constData(), size_t(bytes.size()));
    if (rc < 0) {
        if (error)
            *error = QStringLiteral("not an INI file");
        return false;
    }
    return true;
}

bool TIniFile::HasKey(const QString &section, const QString &key) const
{
    return d->ini.GetValue(latin1(section).constData(), latin1(key).constData(), nullptr) != nullptr;
}

QString TIniFile::ReadString(const QString &section, const QString &key,
                             const QString &defaultValue) const
{
    const char *v = d->ini.GetValue(latin1(section).constData(), latin1(key).constData(), nullptr);
    return v ? unquoted(QByteArray(v)) : defaultValue;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    d->ini.SetValue(latin1(section).constData(), latin1(key).constData(),
                    needsQuoting(value) ? quoted(value).constData() : latin1(value).constData());
}

QStringList TIniFile::Sections() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    sortByFileOrder(names);
    QStringList out;
    for (const auto &n : names)
        out << QString::fromLatin1(n.pItem);
    return out;
}

QStringList TIniFile::Keys(const QString &section) const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(latin1(section).constData(), names);
    sortByFileOrder(names);
    QStringList out;
    for (const auto &n : names)
        out << QString::fromLatin1(n.pItem);
    return out;
}

QByteArray TIniFile::ToBytes() const
{
    // Written by hand rather than by the library so the bytes are exactly
    // the field's: "key=value", CRLF, one blank line between sections.
    QByteArray out;
    CSimpleIniA::TNamesDepend sections;
    d->ini.GetAllSections(sections);
    sortByFileOrder(sections);
    bool first = true;
    for (const auto &section : sections) {
        if (!first)
            out += "\r\n";
        first = false;
        if (*section.pItem)
            out += QByteArray("[") + section.pItem + "]\r\n";
        CSimpleIniA::TNamesDepend keys;
        d->ini.GetAllKeys(section.pItem, keys);
        sortByFileOrder(keys);
        for (const auto &key : keys) {
            const char *v = d->ini.GetValue(section.pItem, key.pItem, "");
            out += QByteArray(key.pItem) + "=" + v + "\r\n";
        }
    }
    return out;
}

bool TIniFile::Save(QString *error) const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = ToBytes();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
