/*
 * Builds the configuration sheet as one HTML string. ConfigurationSheetHtml writes an
 * identification table, then walks Tree() three levels deep (root groups, their children, and
 * those children's leaves), putting out each shown page's rows through PageTable. After that come
 * the name lists, and the holiday and curve sections when controller extras are present. The Row
 * and Heading helpers escape their own text, so callers pass plain text; every value placed into
 * the markup goes through Esc.
 */
#include "ConfigSheet.h"

#include "ChangeList.h"

#include "curves/Curves.h"
#include "i18n/Translation.h"
#include "registers/Holidays.h"
#include "registers/Identification.h"

#include <QLocale>

namespace catalogue {

namespace {

QString T(const char *key)
{
    return Traduzir(QString::fromUtf8(key));
}

QString Esc(const QString &s)
{
    return s.toHtmlEscaped();
}

QString Row(const QString &title, const QString &value)
{
    // Both cells are escaped; the t and v classes get their widths from the style sheet.
    return QStringLiteral("<tr><td class=\"t\">%1</td><td class=\"v\">%2</td></tr>\n").arg(Esc(title), Esc(value));
}

QString Heading(int level, const QString &text)
{
    // The level number fills both the opening and the closing tag.
    return QStringLiteral("<h%1>%2</h%1>\n").arg(level).arg(Esc(text));
}

QString TitleOf(const TTreeEntry &e)
{
    // A null title means the component name is used as is, untranslated; the suffix is always
    // appended.
    return (e.title ? Traduzir(QString::fromUtf8(e.title)) : e.name) + e.suffix;
}

// A page's rows as a table; empty when the set shows none of them.
QString PageTable(const QString &entry, const TSet &set)
{
    QString rows;
    for (const TRow &row : Rows())
        if (row.entry == entry && IsShown(row, set))
            rows += Row(Title(row).trimmed().isEmpty() ? TitleOf(*FindEntry(entry)) : Title(row), FormatValue(row, set));
    return rows.isEmpty() ? QString() : QStringLiteral("<table>\n") + rows + QStringLiteral("</table>\n");
}

// Lists the names at indexes 0 through `last`, skipping blank ones and numbering each by its
// index; ["", "Bomba"] with last 1 gives "1. Bomba". The result is empty when nothing is left.
QString NameList(const char *title, const QStringList &names, int last)
{
    QStringList shown;
    for (int i = 0; i <= last && i < names.size(); ++i)
        if (!names[i].trimmed().isEmpty())
            shown << QStringLiteral("%1. %2").arg(i).arg(names[i]);
    if (shown.isEmpty())
        return {};
    // The title arrives as an untranslated key and is translated only here.
    QString html = Heading(3, T(title)) + QStringLiteral("<p class=\"names\">");
    for (const QString &s : shown)
        html += Esc(s) + QStringLiteral("<br>");
    return html + QStringLiteral("</p>\n");
}

QString HolidaysSection(const TCalendar &feriado)
{
    QString rows;
    for (const auto &[title, value] : HolidayValues(feriado))
        rows += Row(title, value);
    return Heading(2, T("Feriados")) + QStringLiteral("<table>\n") + rows + QStringLiteral("</table>\n");
}

// Puts out one table per custom curve type, 2, 4 and 6, with each point's X text beside its
// resistance.
QString CurvesSection(const std::array<quint16, 75> &anCurve)
{
    QString html = Heading(2, T("Curvas dos Sensores"));
    for (int type : {2, 4, 6}) {
        const curves::TCustomCurve *c = curves::CustomCurve(type);
        html += Heading(3, T(c->filterName));
        html += QStringLiteral("<table class=\"curve\"><tr><th>%1</th><th>Ω</th></tr>\n").arg(Esc(QString::fromUtf8(c->unit)));
        for (int i = 0; i < curves::kPoints; ++i) {
            // The curve's words start at its base minus kCurveStart within anCurve; each word
            // holds tenths of an ohm, so 1234 prints as 123.4 Ω.
            const float ohms = float(anCurve[size_t(c->baseControlador - curves::kCurveStart + i)]) / 10.0f;
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n")
                        .arg(Esc(curves::XValueText(c->family, i)), Esc(curves::OhmsText(ohms)));
        }
        html += QStringLiteral("</table>\n");
    }
    return html;
}

} // namespace

QString ConfigurationSheetHtml(const TSheet &sheet)
{
    const TSet &set = sheet.set;
    const auto &h = set.data.Hold;
    // An unknown model falls back to the model code's number.
    const QString model = set.model.isEmpty() ? QString::number(h[hold::kModel]) : set.model;
    QString body;
    body += Heading(1, T("Folha de Configuração"));
    body += QStringLiteral("<table class=\"id\">\n");
    body += Row(T("Controlador"), IdentificationLine(model, h.data()));
    // The device id row appears only with extras and a non-empty id.
    if (sheet.extras && !sheet.extras->deviceId.isEmpty())
        body += Row(T("Identificação do equipamento:"), sheet.extras->deviceId);
    body += Row(T("Origem"), sheet.source);
    body += Row(T("Data do Relatório"), QLocale().toString(sheet.when, QLocale::ShortFormat));
    body += QStringLiteral("</table>\n");

    // Groups and their pages in tree order; a group heading only where
    // one of its pages shows something.
    for (const TTreeEntry &top : Tree()) {
        // Only roots open groups; their children are found by the inner walk.
        if (!top.parent.isEmpty())
            continue;
        QString group;
        for (const TTreeEntry &e : Tree()) {
            // A child the set's tree hides is skipped together with its leaves.
            if (e.parent != top.name || !EntryShown(e.name, set))
                continue;
            QString sub;
            for (const TTreeEntry &leaf : Tree())
                if (leaf.parent == e.name && EntryShown(leaf.name, set))
                    if (const QString t = PageTable(leaf.name, set); !t.isEmpty())
                        sub += Heading(4, TitleOf(leaf)) + t;
            // A child with leaves that show something gets those leaves as h4 sections and no
            // table of its own; only when no leaf shows anything are its own rows printed.
            if (!sub.isEmpty()) {
                group += Heading(3, TitleOf(e)) + sub;
            } else if (const QString t = PageTable(e.name, set); !t.isEmpty()) {
                group += Heading(3, TitleOf(e)) + t;
            }
        }
        // A group heading is written only when at least one of its pages produced a table.
        if (!group.isEmpty())
            body += Heading(2, TitleOf(top)) + group;
    }

    QString names;
    // The last index of each list comes from a hold word of the set.
    names += NameList(TextoFixo("Entradas Auxiliares"), set.data.StringEA, h[hold::kInputNames]);
    names += NameList(TextoFixo("Saídas Auxiliares"), set.data.StringSA, h[hold::kOutputNames]);
    names += NameList(TextoFixo("Tipo de Motor"), set.data.StringMot, h[hold::kEngineNames]);
    if (!names.isEmpty())
        body += Heading(2, T("Listas de Nomes")) + names;
    if (sheet.extras) {
        body += HolidaysSection(sheet.extras->feriado);
        body += CurvesSection(sheet.extras->anCurve);
    }

    // The styles are inline so that the page needs no external file.
    const QString style = QStringLiteral(
        "body{font-family:sans-serif;font-size:10pt;color:#222;margin:16px}"
        "h1{font-size:16pt;margin:0 0 8px}h2{font-size:13pt;border-bottom:1px solid #888;margin:14px 0 4px}"
        "h3{font-size:11pt;margin:10px 0 2px}h4{font-size:10pt;margin:8px 0 2px;color:#444}"
        "table{border-collapse:collapse;width:100%}td,th{border:1px solid #ccc;padding:2px 6px;text-align:left}"
        "td.t{width:60%}table.curve{width:auto}p.names{margin:2px 0}");
    // The lang attribute is "en" or "es" for those languages and "pt" otherwise; the title is
    // escaped like the body.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\"><head><meta charset=\"utf-8\">"
                          "<title>%2</title><style>%3</style></head><body>\n%4</body></html>\n")
        .arg(CurrentLanguage() == lgEnglish ? QStringLiteral("en")
                                            : CurrentLanguage() == lgSpanish ? QStringLiteral("es") : QStringLiteral("pt"),
             Esc(T("Folha de Configuração") + QStringLiteral(" — ") + IdentificationLine(model, h.data())), style, body);
}

} // namespace catalogue
