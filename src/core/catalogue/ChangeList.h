#pragma once

#include "catalogue/Compare.h"
#include "registers/ParameterStore.h"

#include <QDateTime>
#include <QStringList>

// What a write would change on the controller, listed before it is made and
// kept, when the technician wishes, as a text or CSV file for the site's records.
namespace catalogue {

struct TChangeList {
    QString controller; // the controller's identification line
    QString source;     // the parameter file written from; empty: the pages' edits
    QDateTime when;
    QList<TDifference> rows; // a: what the controller holds, b: what would be written
};

// What `written` would change on a controller holding `held`, as the pages
// show it. Parameter 140 is never written, so it is never listed. With both
// calendars given, the holiday dates and options that differ follow.
QList<TDifference> WriteChanges(const TSet &held, const TSet &written, const TCalendar *heldCalendar = nullptr,
                                const TCalendar *writtenCalendar = nullptr);

// The holiday calendar as the calendar page shows it: the dates, then each
// option with "Sim" or "Não", titles translated.
QList<std::pair<QString, QString>> HolidayValues(const TCalendar &feriado);

// A report for the records: title, controller, source, date, then one line
// per change ("page › title: old -> new"), translated.
QStringList ChangeListTextLines(const TChangeList &list);
// "Página;Parâmetro;No controlador;Novo valor" (translated), then one row per change.
QStringList ChangeListCsvLines(const TChangeList &list);
// Writes the list whole or not at all, in the export files' encoding.
bool WriteChangeList(const TChangeList &list, const QString &path, bool csv, QString *error);

} // namespace catalogue
