// tessel diff / tessel report: parameter sets compared and printed as the
// pages show them, from files or from a controller.
#include "CliCommon.h"

#include "catalogue/Compare.h"
#include "catalogue/ConfigSheet.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"
#include "registers/ParameterFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace {

// Identification wait passed to OpenAndIdentify when a set is read from a controller.
constexpr int kIdentifyTimeoutMs = 4000;

// diff and cmp say "trouble" with 2: a script tells it from "they differ".
constexpr int kDiffTrouble = 2;

// Prints the file's load error itself, so callers only return their own status. out is left
// untouched on failure.
bool LoadSet(const QString &path, catalogue::TSet &out)
{
    TParameterFileData data;
    QString why;
    if (!ReadParameterFile(path, data, &why)) {
        PrintError(QStringLiteral("%1: %2 (%3)").arg(Traduzir(QStringLiteral("Erro ao carregar arquivo")), path, why));
        return false;
    }
    out = catalogue::SetOf(data);
    return true;
}

// Opens the port (or discovers the controller) and reads the whole set.
int ReadSet(TCliContext &ctx, TLinkSession &s)
{
    // A failed OpenAndIdentify status passes through unchanged. Otherwise ReadWholeSet leaves the
    // values in s.controller for catalogue::SetOf.
    const int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs);
    return rc != exOk ? rc : ReadWholeSet(s);
}

// The parameter numbers behind one difference, in the order the catalogue gives them.
QJsonArray WordsJson(const QList<int> &words)
{
    QJsonArray a;
    for (int k : words)
        a.append(k);
    return a;
}

// The sheet as a PDF through Qt's own writer, beside the target first so a
// failed write leaves no half file under the chosen name.
bool WritePdf(const QString &html, const QString &path, QString &why)
{
    // The writer lives in its own scope, so the PDF is finished and closed before its size is
    // checked below.
    const QString partial = path + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(150);
        writer.setTitle(QFileInfo(path).completeBaseName());
        writer.setCreator(QStringLiteral("tessel"));
        QTextDocument doc;
        doc.setHtml(html);
        doc.print(&writer);
    }
    QFile written(partial);
    // A partial file that is missing or empty counts as failure, and whatever exists of it is
    // removed.
    if (!written.exists() || written.size() == 0) {
        written.remove();
        why = QStringLiteral("the PDF could not be written");
        return false;
    }
    // QFile::rename does not overwrite, so an existing target is removed first. If the rename
    // still fails, the partial file is removed too.
    QFile::remove(path);
    if (!written.rename(path)) {
        why = written.errorString();
        written.remove();
        return false;
    }
    return true;
}

bool WriteHtml(const QString &html, const QString &path, QString &why)
{
    // QSaveFile writes beside the target and replaces it only on commit, so a failed write leaves
    // an earlier file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(html.toUtf8()) < 0 || !out.commit()) {
        why = out.errorString();
        return false;
    }
    return true;
}

} // namespace

// Every failure returns kDiffTrouble, a failed controller read included, and not its own status.
// That leaves 0 and 1 to describe only the comparison.
int CmdDiff(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    const bool fromController = ctx.args.isSet(QStringLiteral("port"));
    // With --port there are two positional entries (the command and A.par); for two files there
    // are three.
    if (positional.size() != (fromController ? 2 : 3)) {
        PrintError(QStringLiteral("diff takes two parameter files, or one file and --port P"));
        return kDiffTrouble;
    }
    catalogue::TSet a, b;
    if (!LoadSet(positional.at(1), a))
        return kDiffTrouble;
    QString labelB;
    TLinkSession s;
    if (fromController) {
        if (ReadSet(ctx, s) != exOk)
            return kDiffTrouble;
        b = catalogue::SetOf(*s.controller);
        labelB = s.port;
    } else {
        if (!LoadSet(positional.at(2), b))
            return kDiffTrouble;
        labelB = positional.at(2);
    }
    // Pages differ between models: the first set decides what is shown.
    if (ModuleIdentity(a.data.Hold.data()) != ModuleIdentity(b.data.Hold.data()))
        PrintError(QStringLiteral("note: %1 and %2 are of different controllers; pages are those of the first")
                       .arg(positional.at(1), labelB));

    const QList<catalogue::TDifference> differences = catalogue::CompareSets(a, b);
    if (ctx.json) {
        QJsonArray list;
        for (const catalogue::TDifference &d : differences) {
            list.append(QJsonObject{{QStringLiteral("entry"), d.entry},
                                    {QStringLiteral("page"), d.page},
                                    {QStringLiteral("title"), d.title},
                                    {QStringLiteral("parameters"), WordsJson(d.words)},
                                    {QStringLiteral("a"), d.a},
                                    {QStringLiteral("b"), d.b}});
        }
        PrintJson({{QStringLiteral("a"), positional.at(1)},
                   {QStringLiteral("b"), labelB},
                   {QStringLiteral("equal"), differences.isEmpty()},
                   {QStringLiteral("differences"), list}});
    } else {
        for (const catalogue::TDifference &d : differences) {
            // A difference without a page prints its title alone, for example "Title: 5 -> 7".
            const QString where = d.page.isEmpty() ? d.title : d.page + QStringLiteral(" › ") + d.title;
            PrintLine(QStringLiteral("%1: %2 -> %3").arg(where, d.a, d.b));
        }
        PrintLine(differences.isEmpty() ? QStringLiteral("equal")
                                        : QStringLiteral("%1 difference(s)").arg(differences.size()));
    }
    // 1 when any difference exists, the same convention as diff and cmp.
    return differences.isEmpty() ? exOk : 1;
}

// Writes one configuration sheet, from a file or from a controller, in the format named by the
// suffix of --out.
int CmdReport(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    const bool fromController = ctx.args.isSet(QStringLiteral("port"));
    const QString out = ctx.args.value(QStringLiteral("out"));
    if (positional.size() != (fromController ? 1 : 2) || out.isEmpty()) {
        PrintError(QStringLiteral("report takes one parameter file or --port P, and --out SHEET.pdf|.html"));
        return exUsage;
    }
    // The suffix is lowered first, so SHEET.PDF and sheet.Html are accepted; .htm is written as
    // HTML as well.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != u"pdf" && suffix != u"html" && suffix != u"htm") {
        PrintError(QStringLiteral("--out must end in .pdf or .html"));
        return exUsage;
    }

    catalogue::TSheet sheet;
    sheet.when = QDateTime::currentDateTime();
    TLinkSession s;
    if (fromController) {
        // Unlike diff, this returns the read's own exit status unchanged.
        if (const int rc = ReadSet(ctx, s); rc != exOk)
            return rc;
        const TController &c = *s.controller;
        sheet.set = catalogue::SetOf(c);
        sheet.source = s.port;
        // Holidays, curve and device id come only from a controller, so a sheet made from a file
        // has no extras.
        sheet.extras = catalogue::TControllerExtras{c.feriado, c.anCurve, c.device_id};
    } else {
        if (!LoadSet(positional.at(1), sheet.set))
            return exNotFound;
        sheet.source = QDir::toNativeSeparators(positional.at(1));
    }

    const QString html = catalogue::ConfigurationSheetHtml(sheet);
    QString why;
    // Anything other than "pdf" passed the suffix check above as HTML.
    const bool ok = suffix == u"pdf" ? WritePdf(html, out, why) : WriteHtml(html, out, why);
    if (!ok) {
        PrintError(QStringLiteral("%1: %2 (%3)").arg(Traduzir(QStringLiteral("Erro ao salvar arquivo")), out, why));
        return exNotFound;
    }
    if (ctx.json)
        PrintJson({{QStringLiteral("file"), out}, {QStringLiteral("source"), sheet.source}, {QStringLiteral("model"), sheet.set.model}});
    else
        PrintLine(QStringLiteral("%1: configuration sheet of %2 written").arg(out, sheet.source));
    return exOk;
}
