// tessel update: a firmware image into the controller, over the loader it has.
#include "CliCommon.h"

#include "firmware/FirmwareTransfer.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace {

constexpr int kIdentifyTimeoutMs = 4000;
// After the transfer the controller restarts and is searched for again.
constexpr int kComeBackTimeoutMs = 12000;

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

} // namespace

int CmdUpdate(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    if (positional.size() != 2) {
        PrintError(QStringLiteral("update needs exactly one image file: tessel update FILE.bin"));
        return exUsage;
    }
    TFirmwareImage image;
    QString why;
    if (!image.Load(positional.at(1), &why)) {
        PrintError(QStringLiteral("cannot read %1: %2").arg(positional.at(1), why));
        return exUsage;
    }

    TLinkSession s;
    int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs);
    if (rc != exOk)
        return rc;

    TFirmwareTransfer transfer(*s.controller);
    transfer.image = image;
    transfer.ConfigureFirmwarePort();

    const auto emitLine = [&](const QString &event, const QJsonObject &fields, const QString &text) {
        if (ctx.json) {
            QJsonObject o = fields;
            o.insert(QStringLiteral("event"), event);
            PrintJson(o);
        } else {
            PrintLine(text);
        }
    };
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
    QObject::connect(&transfer, &TFirmwareTransfer::finished, &loop, [&](TFirmwareOutcome o) {
        outcome = o;
        loop.quit();
    });

    switch (transfer.btnSendClick()) {
    case TFirmwareStart::Started:
        break;
    case TFirmwareStart::Incompatible:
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
    if (transfer.running())
        loop.exec();

    // The controller restarts and the search finds it again.
    bool back = false;
    {
        QEventLoop again;
        QObject::connect(s.controller.get(), &TController::identified, &again, [&] {
            back = true;
            again.quit();
        });
        QTimer::singleShot(kComeBackTimeoutMs, &again, &QEventLoop::quit);
        if (!s.controller->link().orvaneFound)
            again.exec();
        else
            back = true;
    }
    emitLine(QStringLiteral("finished"),
             {{QStringLiteral("outcome"), outcomeName(outcome)}, {QStringLiteral("reconnected"), back}},
             QStringLiteral("%1%2").arg(outcomeName(outcome),
                                        back ? QStringLiteral(", controller answers again")
                                             : QStringLiteral(", controller not found again")));
    if (outcome != TFirmwareOutcome::Done)
        PrintError(lastError.isEmpty() ? QStringLiteral("the update %1").arg(outcomeName(outcome)) : lastError);
    return exitFor(outcome);
}
