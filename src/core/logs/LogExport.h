#pragma once

#include "logs/Logs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The log on screen saved by the user's choice: a semicolon-separated file
// for spreadsheets, or a fixed-width text report. Both list the entries in
// list order (newest first).

namespace logexport {
inline constexpr int kRuleWidth = 70;
// Types in the spreadsheet file, never translated.
inline constexpr const char *kCsvEvent = "EVENTO";
inline constexpr const char *kCsvWarning = "AVISO";
inline constexpr const char *kCsvFault = "FALHA";
// Shown after a spreadsheet file was written; not translated.
inline constexpr const char *kCsvDone = "Exportação para Excel (CSV) concluída com sucesso!";
inline constexpr const char *kCsvErrorPrefix = "Erro ao exportar para CSV: ";
// The save dialogs' filters and default extensions.
inline constexpr const char *kCsvFilter = "Arquivos CSV (*.csv)";
inline constexpr const char *kCsvExtension = "csv";
inline constexpr const char *kTextFilter = "Arquivos de Texto (*.txt)";
inline constexpr const char *kTextExtension = "txt";
} // namespace logexport

// "Indice;Data/Hora;Tipo;Mensagem", then "index;dd/mm/yyyy hh:nn;type;text"
// per entry. A text holding the separator, a quote or a line break is
// quoted (inner quotes doubled) so the spreadsheet keeps it in one column.
QStringList LogCsvLines(const TLogEntryList &entries, TLogKind kind);
// One field of such a file: quoted only when it holds the separator, a quote
// or a line break.
QString CsvField(const QString &text);

// Title, report date (`now`), controller line (`controllerLine` is the
// identification line of the header), rule, column heads, rule, then one
// fixed-width row per entry; titles, heads, types and texts translated.
QStringList LogReportLines(const TLogEntryList &entries, TLogKind kind, const QDateTime &now,
                           const QString &controllerLine);

// The lines as the file holds them: each ended by CR LF, in the Western
// Windows code page (what a Portuguese Windows writes), no byte order mark.
// A character that code page lacks is written as '?'.
QByteArray LogExportBytes(const QStringList &lines);
QByteArray EncodeWindows1252(const QString &text);

// The save dialog's default extension: appended when the chosen file name
// has none.
QString WithDefaultExtension(const QString &path, const QString &extension);

// Writes the whole file, replacing one that exists, or nothing at all: a
// failed export never leaves part of a file behind nor spoils the old one.
// False with the reason in `error` on failure.
bool WriteExportFile(const QString &path, const QByteArray &bytes, QString *error);

// ExportCsv / ExportTextReport: build and write.
bool ExportCsv(const TLogEntryList &entries, TLogKind kind, const QString &path, QString *error);
bool ExportTextReport(const TLogEntryList &entries, TLogKind kind, const QDateTime &now,
                      const QString &controllerLine, const QString &path, QString *error);
