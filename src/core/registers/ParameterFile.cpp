/*
 * Reads and writes a parameter set as an INI file. ReadParameterFile loads the file and refuses it
 * when a line is malformed or no known numeric section exists. It then reads every Hold, limit and
 * value word through readWord, and after those the three name lists, whose lengths come from Hold
 * words already read. TMissing gathers the absent keys into compact ranges along the way, and the
 * caller gets the data only after every step has passed. WriteParameterFile writes the same keys
 * on top of an existing file's contents.
 */
#include "ParameterFile.h"

#include "link/ReplyText.h"
#include "settings/IniFile.h"

#include <QFileInfo>

namespace {

// These are the name caps of the input, output and engine lists, in that order; nameCount keeps
// each list within its cap.
constexpr int kMaxNames[] = {31, 31, 51};

QString sectionName(const char *s)
{
    return QString::fromLatin1(s);
}

// Key names: prefix and index without leading zeros (minVal7, Item12).
QString key(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}

// A word of the file: missing gives 0; anything but an unsigned decimal
// 0..65535 is an error.
bool readWord(const TIniFile &ini, const QString &section, const QString &k, quint16 &out,
              QString *error)
{
    if (!ini.HasKey(section, k)) {
        out = 0;
        return true;
    }
    const QString text = ini.ReadString(section, k).trimmed();
    bool ok = false;
    const uint v = text.toUInt(&ok, 10);
    // Negative and fractional text fails toUInt, and a leading '+' is refused as well, so only
    // plain digits up to 65535 pass.
    if (!ok || v > 65535 || text.startsWith(u'+')) {
        if (error)
            *error = QStringLiteral("[%1] %2=%3 is not a number from 0 to 65535").arg(section, k, QuoteForMessage(text));
        return false;
    }
    out = quint16(v);
    return true;
}

// Missing key indexes of one section as "[Section] key3..key9, key12".
class TMissing {
public:
    // Consecutive indexes extend one run. Adding Hold3, Hold4, Hold5 and then Hold9 ends as
    // "[HoldPar] Hold3..Hold5, Hold9".
    void add(const QString &section, const char *prefix, int index)
    {
        if (m_section == section && m_prefix == prefix && m_last == index - 1) {
            m_last = index;
            return;
        }
        flush();
        m_section = section;
        m_prefix = prefix;
        m_first = m_last = index;
    }
    QStringList finish()
    {
        flush();
        return m_out;
    }

private:
    void flush()
    {
        if (m_first < 0)
            return;
        QString range = key(m_prefix, m_first);
        if (m_last != m_first)
            range += QStringLiteral("..") + key(m_prefix, m_last);
        const QString head = QStringLiteral("[%1] ").arg(m_section);
        // A run in the same section as the line before joins that line, so a section keeps one
        // line as long as its runs arrive together.
        if (!m_out.isEmpty() && m_out.last().startsWith(head))
            m_out.last() += QStringLiteral(", ") + range;
        else
            m_out << head + range;
        m_first = m_last = -1;
    }
    QString m_section;
    const char *m_prefix = "";
    int m_first = -1, m_last = -1;
    QStringList m_out;
};

int nameCount(quint16 holdCount, int list)
{
    // The Hold word holds the last index, so the count is one more. For example, 9 gives 10 names,
    // and 40 gives 41, which is cut to 31 for the input list.
    return std::min(int(holdCount) + 1, kMaxNames[list]);
}

} // namespace

QString ParameterFileName(const QString &chosen)
{
    // The test is case-sensitive, so "set.PAR" becomes "set.PAR.par".
    return chosen.endsWith(QLatin1String(".par"), Qt::CaseSensitive) ? chosen
                                                                     : chosen + QStringLiteral(".par");
}

bool ReadParameterFile(const QString &path, TParameterFileData &out, QString *error)
{
    TIniFile ini(path, TFileKind::Parameters);
    QString why;
    if (!ini.Load(&why)) {
        if (error)
            *error = why;
        return false;
    }
    // A line that is no INI line: the file was cut short or is no parameter
    // file; loading what is left would send zeros for the rest.
    if (const int line = ini.FirstMalformedLine()) {
        if (error)
            *error = QStringLiteral("line %1 is not a \"key=value\" or \"[section]\" line").arg(line);
        return false;
    }
    const QStringList known = {sectionName(parfile::kHold), sectionName(parfile::kMin),
                               sectionName(parfile::kMax), sectionName(parfile::kParams)};
    bool any = false;
    // Section names match ignoring case, and one known section is enough to go on.
    for (const QString &s : ini.Sections())
        any = any || known.contains(s, Qt::CaseInsensitive);
    if (!any) {
        if (error)
            *error = QStringLiteral("not a parameter file");
        return false;
    }

    TParameterFileData d;
    TMissing missing;
    const auto need = [&](const QString &section, const char *prefix, int i) {
        if (!ini.HasKey(section, key(prefix, i)))
            missing.add(section, prefix, i);
    };
    // The presence checks run before any read, so missingKeys lists Hold, Min, Max and Params in
    // that order, ahead of the name lists.
    for (int i = 0; i < 25; ++i)
        need(sectionName(parfile::kHold), "Hold", i);
    for (const auto &[section, prefix] : {std::pair{parfile::kMin, "minVal"}, std::pair{parfile::kMax, "maxVal"},
                                          std::pair{parfile::kParams, "par"}}) {
        for (int k = 1; k <= store::kParameters; ++k)
            need(sectionName(section), prefix, k);
    }
    for (int i = 0; i < 25; ++i) {
        // A bad word returns at once and leaves out untouched; error may be null.
        if (!readWord(ini, sectionName(parfile::kHold), key("Hold", i), d.Hold[size_t(i)], error))
            return false;
    }
    for (int k = 1; k <= store::kParameters; ++k) {
        if (!readWord(ini, sectionName(parfile::kMin), key("minVal", k), d.minVal[size_t(k)], error) ||
            !readWord(ini, sectionName(parfile::kMax), key("maxVal", k), d.maxVal[size_t(k)], error) ||
            !readWord(ini, sectionName(parfile::kParams), key("par", k), d.Parametro[size_t(k)], error))
            return false;
    }
    const QString sections[] = {parfile::kInputs, parfile::kOutputs, sectionName(parfile::kEngines)};
    QStringList *lists[] = {&d.StringEA, &d.StringSA, &d.StringMot};
    for (int l = 0; l < 3; ++l) {
        // Hold words 13, 14 and 15 give the counts of the three lists, so this loop must come
        // after the Hold reads.
        const int n = nameCount(d.Hold[size_t(13 + l)], l);
        for (int j = 0; j < n; ++j) {
            // A missing name is listed and read as a single space.
            need(sections[l], "Item", j);
            *lists[l] << ini.ReadString(sections[l], key("Item", j), QStringLiteral(" "));
        }
    }
    d.missingKeys = missing.finish();
    out = d;
    return true;
}

bool WriteParameterFile(const QString &path, const TParameterFileData &d, QString *error)
{
    TIniFile ini(path, TFileKind::Parameters);
    if (QFileInfo::exists(path)) {
        // Saving onto a file keeps whatever else it holds; a file we cannot
        // read is not silently replaced.
        QString why;
        if (!ini.Load(&why)) {
            if (error)
                *error = why;
            return false;
        }
    }
    for (int i = 0; i < 25; ++i)
        ini.WriteString(sectionName(parfile::kHold), key("Hold", i), QString::number(d.Hold[size_t(i)]));
    for (int k = 1; k <= store::kParameters; ++k)
        ini.WriteString(sectionName(parfile::kMin), key("minVal", k), QString::number(d.minVal[size_t(k)]));
    for (int k = 1; k <= store::kParameters; ++k)
        ini.WriteString(sectionName(parfile::kMax), key("maxVal", k), QString::number(d.maxVal[size_t(k)]));
    for (int k = 1; k <= store::kParameters; ++k)
        ini.WriteString(sectionName(parfile::kParams), key("par", k), QString::number(d.Parametro[size_t(k)]));
    const QString sections[] = {parfile::kInputs, parfile::kOutputs, sectionName(parfile::kEngines)};
    const QStringList *lists[] = {&d.StringEA, &d.StringSA, &d.StringMot};
    for (int l = 0; l < 3; ++l) {
        // The counts come from the set's own Hold words. A list shorter than its count writes
        // empty names for the rest, because value() returns an empty string past the end.
        const int n = nameCount(d.Hold[size_t(13 + l)], l);
        for (int j = 0; j < n; ++j)
            ini.WriteString(sections[l], key("Item", j), lists[l]->value(j));
    }
    return ini.Save(error);
}
