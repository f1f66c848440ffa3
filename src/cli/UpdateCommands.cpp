// tessel update: a firmware image into the controller, over the loader it has.
#include "CliCommon.h"

#include "firmware/FirmwareDownload.h"
#include "firmware/FirmwareTransfer.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace {

// Identification wait passed to OpenAndIdentify before the transfer starts.
constexpr int kIdentifyTimeoutMs = 4000;
// After the transfer the controller restarts and is searched for again.
constexpr int kComeBackTimeoutMs = 12000;

// Name of an outcome in the finished line and in errors. The empty return is reached only by a
// value outside the four cases.
QString outcomeName(TFirmwareOutcome o)
{
    switch (o) {
    case TFirmwareOutcome::Done:
        return QStringLiteral("done");
    case TFirmwareOutcome::Failed:
        return QStringLiteral("failed");
    case TFirmwareOutcome::Cancelled:
        return QStringLiteral("cancelled");
    case TFirmwareOutcome::Refused:
        return QStringLiteral("refused");
    }
    return {};
}

// Cancelled and Failed both give exNotFound, so only a refused image is told apart, as
// exIncompatible.
int exitFor(TFirmwareOutcome o)
{
    switch (o) {
    case TFirmwareOutcome::Done:
        return exOk;
    case TFirmwareOutcome::Refused:
        return exIncompatible;
    default:
        return exNotFound;
    }
}

// The latest image the download service offers for this controller, in
// the temporary folder. Returns exOk with the image ready.
int DownloadLatest(TCliContext &ctx, TLinkSession &s, TFirmwareImage &image)
{
    // Needs the identification done first, because the request uses s.controller->device_id. Each
    // event becomes a JSON object with an "event" field, or a plain line.
    TFirmwareDownload download;
    const auto say = [&](const QString &event, const QJsonObject &fields, const QString &text) {
        if (ctx.json) {
            QJsonObject o = fields;
            o.insert(QStringLiteral("event"), event);
            PrintJson(o);
        } else {
            PrintLine(text);
        }
    };
    say(QStringLiteral("download"), {{QStringLiteral("deviceid"), s.controller->device_id}},
        Traduzir(QStringLiteral("Conectando a SkyholdCloud...")));
    // Progress is told once per tenth. Starting from -1, 3% prints (tenth 0), 7% is skipped, and
    // 12% prints (tenth 1).
    int lastTenth = -1;
    QObject::connect(&download, &TFirmwareDownload::downloadStarted,
                     [&] { say(QStringLiteral("downloading"), {}, Traduzir(QStringLiteral("Iniciando download do arquivo..."))); });
    QObject::connect(&download, &TFirmwareDownload::progress, [&](int percent) {
        if (percent / 10 == lastTenth)
            return;
        lastTenth = percent / 10;
        say(QStringLiteral("download-progress"), {{QStringLiteral("percent"), percent}},
            QStringLiteral("download %1%").arg(percent));
    });
    QString failure;
    QString path;
    // The loop is the context of both outcome connections and quits on either one, so only one of
    // failure and path gets set.
    QEventLoop loop;
    QObject::connect(&download, &TFirmwareDownload::failed, &loop, [&](const QString &message) {
        failure = message;
        loop.quit();
    });
    QObject::connect(&download, &TFirmwareDownload::succeeded, &loop, [&](const QString &file) {
        path = file;
        loop.quit();
    });
    // When Start returns false the loop never runs and path stays empty. failure may then be empty
    // too, leaving only the fixed prefix in the message.
    if (download.Start(s.controller->device_id))
        loop.exec();
    if (path.isEmpty()) {
        PrintError(Traduzir(QStringLiteral("ERRO CRÍTICO: ")) + failure);
        return exNotFound;
    }
    QString why;
    if (!image.Load(path, &why)) {
        PrintError(Traduzir(QStringLiteral("Erro ao abrir arquivo de firmware: ")) + why);
        return exNotFound;
    }
    // From the download service: built for this controller, not tested again.
    image.FwrMult = TFirmwareImage::kDownloadMark;
    return exOk;
}

} // namespace

// Order: arguments, image from file, overall bound, link, optional download, transfer, then the
// wait for the controller to answer again. The exit status comes from the transfer outcome alone;
// a controller not found again is only reported.
int CmdUpdate(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    const bool latest = ctx.args.isSet(QStringLiteral("latest"));
    // The command name is the first positional entry: "update FILE.bin" gives two entries, "update
    // --latest" one.
    if (positional.size() != (latest ? 1 : 2)) {
        PrintError(latest ? QStringLiteral("update --latest takes no image file")
                          : QStringLiteral("update needs exactly one image file: tessel update FILE.bin"));
        return exUsage;
    }
    TFirmwareImage image;
    QString why;
    if (!latest && !image.Load(positional.at(1), &why)) {
        PrintError(QStringLiteral("cannot read %1: %2").arg(positional.at(1), why));
        return exUsage;
    }

    // The old loader's 115200 baud carries about 11 kB a second; the bound
    // allows for a slower line and the restart on top.
    bool boundOk = true;
    // A 200000-byte image gives 120 + 50 = 170 seconds unless --max-seconds says otherwise. With
    // --latest the image is still empty at this point, so the bound stays at 120.
    const int bound = OverallBoundSeconds(ctx, 120 + int(image.binData.size() / 4000), &boundOk);
    if (!boundOk) {
        PrintError(QStringLiteral("--max-seconds needs a whole number of seconds from 1 to 86400"));
        return exUsage;
    }
    ArmOverallBound(bound);
    // A step wait of 0 keeps the transfer's own timeouts. A positive one replaces all four of them
    // and the come-back wait below.
    const int stepMs = StepWaitMs(ctx, 0);

    TLinkSession s;
    int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs);
    if (rc != exOk)
        return rc;
    if (latest && (rc = DownloadLatest(ctx, s, image)) != exOk)
        return rc;

    TFirmwareTransfer transfer(*s.controller);
    transfer.image = image;
    transfer.ConfigureFirmwarePort();
    if (stepMs > 0)
        transfer.setTimeouts(stepMs, stepMs, stepMs, stepMs);

    const auto emitLine = [&](const QString &event, const QJsonObject &fields, const QString &text) {
        if (ctx.json) {
            QJsonObject o = fields;
            o.insert(QStringLiteral("event"), event);
            PrintJson(o);
        } else {
            PrintLine(text);
        }
    };
    // Read after ConfigureFirmwarePort and used only in the start line.
    const QString loader = transfer.oldLoader() ? QStringLiteral("old") : QStringLiteral("current");
    emitLine(QStringLiteral("start"),
             {{QStringLiteral("port"), s.port},
              {QStringLiteral("loader"), loader},
              {QStringLiteral("bytes"), qint64(image.filesize)},
              {QStringLiteral("model"), s.controller->contrModel()}},
             QStringLiteral("updating %1 on %2: %3 bytes, %4 loader")
                 .arg(s.controller->contrModel(), s.port)
                 .arg(image.filesize)
                 .arg(loader));

    QString lastError;
    // The last error line is kept for the incompatible case and for the final error message, where
    // it is translated.
    QObject::connect(&transfer, &TFirmwareTransfer::logLine, [&](const QString &text, bool isError) {
        if (isError)
            lastError = text;
        emitLine(QStringLiteral("message"), {{QStringLiteral("text"), text}, {QStringLiteral("error"), isError}},
                 text);
    });
    QObject::connect(&transfer, &TFirmwareTransfer::noteLine, [&](const QString &text, bool) {
        emitLine(QStringLiteral("note"), {{QStringLiteral("text"), text}}, text);
    });
    int lastPercent = -1;
    // A percentage equal to the last one printed is not printed again.
    QObject::connect(&transfer, &TFirmwareTransfer::progress, [&](int percent) {
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        emitLine(QStringLiteral("progress"), {{QStringLiteral("percent"), percent}},
                 QStringLiteral("progress %1%").arg(percent));
    });

    // When the transfer ends the controller restarts and is looked for again
    // at once.
    QObject searchFollower;
    FollowLinkAtOnce(s, &searchFollower);

    QEventLoop loop;
    TFirmwareOutcome outcome = TFirmwareOutcome::Failed;
    // outcome starts as Failed, so a transfer that never reports keeps a failure status.
    QObject::connect(&transfer, &TFirmwareTransfer::finished, &loop, [&](TFirmwareOutcome o) {
        outcome = o;
        loop.quit();
    });

    SetStep(QStringLiteral("firmware transfer"));
    // Started goes on to the wait. Incompatible exits with exIncompatible, naming the loader's
    // last error if there is one, otherwise the image's and the controller's model and loader
    // codes side by side. Any other result means update mode could not be entered.
    switch (transfer.btnSendClick()) {
    case TFirmwareStart::Started:
        break;
    case TFirmwareStart::Incompatible:
        if (!lastError.isEmpty()) {
            PrintError(Traduzir(lastError));
            return exIncompatible;
        }
        PrintError(QStringLiteral("%1 (image for model %2, loader %3; controller %4, loader %5)")
                       .arg(Traduzir(QStringLiteral("Firmware incompatível com o hardware")))
                       .arg(image.signature[0])
                       .arg(image.signature[1])
                       .arg(s.controller->Hold[hold::kModel])
                       .arg(s.controller->Hold[hold::kUpdateCode]));
        return exIncompatible;
    default:
        PrintError(QStringLiteral("the controller on %1 cannot be asked into update mode").arg(s.port));
        return exNotFound;
    }
    // A transfer that already ended during btnSendClick has set outcome through finished, so the
    // loop is skipped.
    if (transfer.running())
        loop.exec();

    // The controller restarts and the search finds it again.
    SetStep(QStringLiteral("the controller's restart"));
    // The search is waited for even after a failed transfer. stepMs replaces the
    // kComeBackTimeoutMs default when it is positive.
    const bool back = WaitForControllerAgain(s, stepMs > 0 ? stepMs : kComeBackTimeoutMs);
    emitLine(QStringLiteral("finished"),
             {{QStringLiteral("outcome"), outcomeName(outcome)}, {QStringLiteral("reconnected"), back}},
             QStringLiteral("%1%2").arg(outcomeName(outcome),
                                        back ? QStringLiteral(", controller answers again")
                                             : QStringLiteral(", controller not found again")));
    if (outcome != TFirmwareOutcome::Done) {
        const QString what = lastError.isEmpty() ? QStringLiteral("the update %1").arg(outcomeName(outcome))
                                                 : Traduzir(lastError);
        // transfer.percent() shows how far into the image the transfer got before it stopped.
        PrintError(QStringLiteral("%1 (stopped at %2% of the image)").arg(what).arg(transfer.percent()));
    }
    return exitFor(outcome);
}
