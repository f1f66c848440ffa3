/*
 * Turns log entries into CSV lines or a fixed-width text report, encodes the lines in Windows-1252
 * with CRLF endings and writes them to a file. LogCsvLines and LogReportLines only build strings,
 * LogExportBytes encodes them, and WriteExportFile saves them through QSaveFile, which replaces
 * the target only on commit. ExportCsv and ExportTextReport chain these three steps.
 */
#include "LogExport.h"

#include "i18n/Translation.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

const char *CsvType(TLogKind kind, const TLogEntry &entry)
{
    if (kind == TLogKind::Events)
        return logexport::kCsvEvent;
    // Any kind other than Events splits entries into warnings (letWarn) and faults; every other
    // EventType counts as a fault.
    return entry.EventType == letWarn ? logexport::kCsvWarning : logexport::kCsvFault;
}

// The report's types carry trailing blanks before the column padding.
QString ReportType(TLogKind kind, const TLogEntry &entry)
{
    if (kind == TLogKind::Events)
        return Traduzir(QString::fromUtf8(TextoFixo("EVENTO ")));
    if (entry.EventType == letWarn)
        return Traduzir(QString::fromUtf8(TextoFixo("AVISO  ")));
    return Traduzir(QString::fromUtf8(TextoFixo("FALHA  ")));
}


// Columns are padded to 6, 16 and 8 characters. leftJustified pads but never cuts, so a longer
// value pushes the following columns right; the text column is last and unpadded.
QString ReportRow(const QString &index, const QString &time, const QString &type, const QString &text)
{
    return index.leftJustified(6) + QStringLiteral(" | ") + time.leftJustified(16) + QStringLiteral(" | ") +
           type.leftJustified(8) + QStringLiteral(" | ") + text;
}

// Unicode code points of bytes 0x80..0x9F in the Western Windows code page;
// 0 where the code page maps the C1 control of the same number.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Code points below 0x80 and from 0xA0 to 0xFF pass through as the byte of the same number, so
// U+00E7 becomes 0xE7. Others are searched in the table, and a character found in neither becomes
// '?'.
char EncodeCp1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i) {
        const char32_t mapped = kCp1252High[i];
        // A zero entry lets the C1 control of that number pass through as its own byte, as the
        // table's comment describes.
        if (mapped == c || (mapped == 0 && c == char32_t(0x80 + i)))
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

QString CsvField(const QString &text)
{
    // Only fields holding ';', a quote or a line break are quoted, with inner quotes doubled:
    // a"b;c becomes "a""b;c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QStringList LogCsvLines(const TLogEntryList &entries, TLogKind kind)
{
    // The CSV captions stay untranslated, unlike the report's captions, which go through Traduzir.
    QStringList lines{QStringLiteral("Indice;Data/Hora;Tipo;Mensagem")};
    for (const auto &e : entries) {
        lines << QStringLiteral("%1;%2;%3;%4")
                     .arg(QString::number(e->Index), FormatLogTime(e->Timestamp),
                          QString::fromLatin1(CsvType(kind, *e)), CsvField(e->Description));
    }
    return lines;
}

QStringList LogReportLines(const TLogEntryList &entries, TLogKind kind, const QDateTime &now,
                           const QString &controllerLine)
{
    const auto T = [](const char *pt) { return Traduzir(QString::fromUtf8(pt)); };
    const QString rule(logexport::kRuleWidth, u'-');
    QStringList lines;
    lines << (kind == TLogKind::Events ? T(TextoFixo("LOG DE EVENTOS DO CONTROLADOR"))
                                       : T(TextoFixo("LOG DE FALHAS E AVISOS DO CONTROLADOR")));
    lines << T(TextoFixo("Data do Relatório")) + QStringLiteral(": ") +
                 now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The header's caption is shown translated and goes through the table once more.
    lines << Traduzir(T(TextoFixo("Controlador"))) + QStringLiteral(": ") + controllerLine;
    lines << rule;
    lines << ReportRow(T(TextoFixo("Registro")), T(TextoFixo("Data e Hora")), T(TextoFixo("Tipo")),
                       T(TextoFixo("Mensagem")));
    lines << rule;
    for (const auto &e : entries)
        lines << ReportRow(QString::number(e->Index), FormatLogTime(e->Timestamp), ReportType(kind, *e),
                           Traduzir(e->Description));
    return lines;
}

QByteArray EncodeWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    // Converting to UTF-32 first makes a character outside the Basic Multilingual Plane one code
    // point, and so a single '?', rather than two.
    for (const char32_t c : text.toStdU32String())
        out.append(EncodeCp1252(c));
    return out;
}

QByteArray LogExportBytes(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines) {
        out += EncodeWindows1252(line);
        // Every line, the last included, ends with CRLF.
        out += "\r\n";
    }
    return out;
}

QString WithDefaultExtension(const QString &path, const QString &extension)
{
    // The extension is added only when the file name has no suffix: with "csv", "log" becomes
    // "log.csv", "log.txt" stays as it is, and an empty path is returned empty.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + u'.' + extension;
}

bool WriteExportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A short write cancels the save, so the target file is not replaced with partial content.
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // The target is replaced only here; if commit fails, its error string is reported. Each
    // failure branch fills error only when a pointer is given.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool ExportCsv(const TLogEntryList &entries, TLogKind kind, const QString &path, QString *error)
{
    return WriteExportFile(path, LogExportBytes(LogCsvLines(entries, kind)), error);
}

bool ExportTextReport(const TLogEntryList &entries, TLogKind kind, const QDateTime &now,
                      const QString &controllerLine, const QString &path, QString *error)
{
    return WriteExportFile(path, LogExportBytes(LogReportLines(entries, kind, now, controllerLine)), error);
}
