/*
 * Builds the list of what a write would change and turns it into report lines. WriteChanges
 * compares the held set with the written one after copying word 140 across from the held set, then
 * appends one row for each holiday value whose text differs, pairing the two calendars'
 * HolidayValues by position. ChangeListTextLines and ChangeListCsvLines render the same
 * TDifference rows, and WriteChangeList passes one of the two to the export writer.
 */
#include "ChangeList.h"

#include "i18n/Translation.h"
#include "logs/LogExport.h"
#include "registers/Holidays.h"

namespace catalogue {

namespace {

QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}

// Never written by Send: a difference there is no change to the controller.
constexpr int kNeverWritten = 140;

// A word listed only by number has an empty page, so it shows its title alone; otherwise it reads
// "page › title".
QString Where(const TDifference &d)
{
    return d.page.isEmpty() ? d.title : d.page + QStringLiteral(" › ") + d.title;
}

} // namespace

QList<std::pair<QString, QString>> HolidayValues(const TCalendar &feriado)
{
    QStringList dates;
    // A zero entry is an empty slot and is skipped; each other date is written day/month with two
    // digits each, so day 5 of month 3 gives "05/03".
    for (int i = 0; i < holidays::kMaxDates; ++i)
        if (const quint16 d = feriado[size_t(i)])
            dates << QStringLiteral("%1/%2")
                         .arg(holidays::DateDay(d), 2, 10, QLatin1Char('0'))
                         .arg(holidays::DateMonth(d), 2, 10, QLatin1Char('0'));
    // The dates come first as one pair, shown as a dash when there are none; WriteChanges relies
    // on this fixed order to pair both calendars.
    QList<std::pair<QString, QString>> out{{T("Feriados"), dates.isEmpty() ? QStringLiteral("—") : dates.join(QStringLiteral(", "))}};
    // The array is in option-bit order: bit 0 is the first text.
    const char *const options[holidays::kOptionBits] = {TextoFixo("Não operar em Horário de Ponta nos feriados."),
                                                        TextoFixo("Não efetuar a Partida Periódica nos feriados."),
                                                        TextoFixo("Não operar por falha na rede nos feriados.")};
    for (int bit = 0; bit < holidays::kOptionBits; ++bit)
        out.append({T(options[bit]), holidays::Option(feriado, bit) ? T("Sim") : T("Não")});
    return out;
}

QList<TDifference> WriteChanges(const TSet &held, const TSet &written, const TCalendar *heldCalendar,
                                const TCalendar *writtenCalendar)
{
    TSet sent = written;
    // Making `sent` agree with `held` on word 140 keeps CompareSets from ever reporting it.
    sent.data.Parametro[kNeverWritten] = held.data.Parametro[kNeverWritten];
    QList<TDifference> out = CompareSets(held, sent);
    // Without both calendars only parameter differences are returned.
    if (!heldCalendar || !writtenCalendar)
        return out;
    const auto before = HolidayValues(*heldCalendar);
    const auto after = HolidayValues(*writtenCalendar);
    const QString entry = QStringLiteral("feriados");
    // Both lists have the same layout, so pairs are matched by index: any change in the dates
    // gives a single row, and each changed option gives its own row.
    for (qsizetype i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i].second != after[i].second)
            out.append({entry, EntryPath(entry), after[i].first, {}, before[i].second, after[i].second});
    return out;
}

QStringList ChangeListTextLines(const TChangeList &list)
{
    QStringList lines{T("Alterações a gravar no controlador"),
                      T("Controlador: ") + list.controller,
                      T("Origem: ") + (list.source.isEmpty() ? T("alterações feitas nas páginas") : list.source),
                      T("Data: ") + list.when.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                      QString(logexport::kRuleWidth, QLatin1Char('-'))};
    // Each line reads "page › title: old -> new", with the controller's value first.
    for (const TDifference &d : list.rows)
        lines << QStringLiteral("%1: %2 -> %3").arg(Where(d), d.a, d.b);
    // An empty list still produces the header, followed by this line.
    if (list.rows.isEmpty())
        lines << T("Nenhuma diferença: o controlador já tem estes valores.");
    return lines;
}

QStringList ChangeListCsvLines(const TChangeList &list)
{
    // The header and each row are joined with ';', and every row field goes through CsvField.
    QStringList lines{QStringList{T("Página"), T("Parâmetro"), T("No controlador"), T("Novo valor")}.join(u';')};
    for (const TDifference &d : list.rows)
        lines << QStringList{CsvField(d.page), CsvField(d.title), CsvField(d.a), CsvField(d.b)}.join(u';');
    return lines;
}

bool WriteChangeList(const TChangeList &list, const QString &path, bool csv, QString *error)
{
    // The csv flag picks the format; both are encoded by LogExportBytes before being written.
    return WriteExportFile(path, LogExportBytes(csv ? ChangeListCsvLines(list) : ChangeListTextLines(list)), error);
}

} // namespace catalogue
