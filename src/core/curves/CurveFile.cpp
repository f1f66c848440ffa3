/*
 * Reads and writes a sensor curve file through TIniFile: the 25 point values in one section and
 * the direction box in another. ReadCurveFile checks the file in stages (load, line syntax, any
 * point present, every point present, each value's range, then the optional box) and fills the
 * caller's record only after every stage passes, so a rejected file leaves it untouched.
 * WriteCurveFile first loads an existing file so its other keys survive, then overwrites the
 * points and the box and saves.
 */
#include "CurveFile.h"

#include "i18n/Translation.h"
#include "link/ReplyText.h"
#include "settings/IniFile.h"

#include <QFileInfo>

namespace {

// Key of point i: the point prefix plus the decimal index, so point 7 is the prefix followed by
// "7", for indices 0 to 24.
QString pointKey(int i)
{
    return QString::fromLatin1(curvefile::kPointKey) + QString::number(i);
}

// Lets every caller pass a null error pointer when it does not want the reason.
void setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

} // namespace

QString CurveFileName(const QString &chosen, const QString &extension)
{
    // Only the last four characters are compared, which fits the four-character extensions ".tsr",
    // ".psr" and ".fsr".
    return chosen.right(4) == extension ? chosen : chosen + extension;
}

bool ReadCurveFile(const QString &path, TCurveFileData &out, QString *error)
{
    TIniFile ini(path, TFileKind::Curve);
    QString why;
    if (!ini.Load(&why)) {
        setError(error, why);
        return false;
    }
    if (const int line = ini.FirstMalformedLine()) {
        setError(error, QStringLiteral("line %1 is not a \"key=value\" or \"[section]\" line").arg(line));
        return false;
    }
    const QString points = QString::fromLatin1(curvefile::kPoints);
    bool any = false;
    // The loop stops at the first point found, because one point is enough to treat the file as a
    // curve file.
    for (int i = 0; i < curves::kPoints && !any; ++i)
        any = ini.HasKey(points, pointKey(i));
    // Without a single point it is some other file; opening it would send
    // a flat zero curve.
    if (!any) {
        setError(error, QStringLiteral("not a sensor curve file"));
        return false;
    }
    // A curve with a point missing would send a zero in its place.
    QStringList missing;
    for (int i = 0; i < curves::kPoints; ++i) {
        if (!ini.HasKey(points, pointKey(i)))
            missing << pointKey(i);
    }
    if (!missing.isEmpty()) {
        setError(error, Traduzir(QStringLiteral("Faltam no arquivo: ")) + missing.join(QStringLiteral(", ")));
        return false;
    }
    TCurveFileData d;
    for (int i = 0; i < curves::kPoints; ++i) {
        const QString k = pointKey(i);
        const QString text = ini.ReadString(points, k).trimmed();
        bool ok = false;
        const uint v = text.toUInt(&ok, 10);
        // toUInt accepts a leading '+', so it is rejected here to take only plain digits. "-1"
        // fails the parse and "70000" fails the range check.
        if (!ok || v > 65535 || text.startsWith(u'+')) {
            setError(error, QStringLiteral("[%1] %2=%3 is not a number from 0 to 65535").arg(points, k, QuoteForMessage(text)));
            return false;
        }
        // Values are stored in tenths of an ohm, as the file holds them. Converting to ohms is
        // left to the caller.
        d.ANsender[size_t(i)] = quint16(v);
    }
    const QString inverse = QString::fromLatin1(curvefile::kInverse);
    const QString box = QString::fromLatin1(curvefile::kInvBox);
    if (ini.HasKey(inverse, box)) {
        const QString text = ini.ReadString(inverse, box).trimmed();
        bool ok = false;
        const int v = text.toInt(&ok, 10);
        // Any integer is read as a flag, so "2" counts as true. The words true and false are
        // accepted in any case. Every other text is an error rather than a silent default.
        if (ok)
            d.InvBox = v != 0;
        else if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            d.InvBox = true;
        else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            d.InvBox = false;
        else {
            setError(error, QStringLiteral("[%1] %2=%3 is not 1 or 0").arg(inverse, box, QuoteForMessage(text)));
            return false;
        }
    }
    out = d;
    return true;
}

bool WriteCurveFile(const QString &path, const TCurveFileData &d, QString *error)
{
    TIniFile ini(path, TFileKind::Curve);
    // A path that does not exist yet is written from an empty TIniFile.
    if (QFileInfo::exists(path)) {
        // Saving onto a file keeps whatever else it holds; a file we cannot
        // read is not silently replaced.
        QString why;
        if (!ini.Load(&why)) {
            setError(error, why);
            return false;
        }
    }
    const QString points = QString::fromLatin1(curvefile::kPoints);
    for (int i = 0; i < curves::kPoints; ++i)
        ini.WriteString(points, pointKey(i), QString::number(d.ANsender[size_t(i)]));
    ini.WriteString(QString::fromLatin1(curvefile::kInverse), QString::fromLatin1(curvefile::kInvBox),
                    d.InvBox ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.Save(error);
}
