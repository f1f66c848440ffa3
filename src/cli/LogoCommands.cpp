// tessel logo: a picture as the controller's start-screen logo, or the
// controller's own screen back.
#include "CliCommon.h"

#include "display/Logo.h"
#include "display/LogoUpload.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "registers/Controller.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QTimer>

namespace {

// Limit for opening the port and waiting for identification.
constexpr int kIdentifyTimeoutMs = 4000;
// Limit for each single reply this command waits for.
constexpr int kReplyTimeoutMs = 3000;

// --x/--y: where the 342 x 134 frame goes on the picture.
bool FramePosition(TCliContext &ctx, const logo::TPixelBuffer &picture, QPoint &frame)
{
    // The centred frame is the result whenever neither --x nor --y is given.
    frame = logo::CentredFrame(picture.width, picture.height);
    const bool hasX = ctx.args.isSet(QStringLiteral("x"));
    const bool hasY = ctx.args.isSet(QStringLiteral("y"));
    if (!hasX && !hasY)
        return true;
    // A small picture is used whole, so positioning it is a usage error.
    if (logo::IsSmallPicture(picture.width, picture.height)) {
        PrintError(QStringLiteral("the picture fits the logo whole (%1 x %2): --x and --y do not apply")
                       .arg(picture.width)
                       .arg(picture.height));
        return false;
    }
    // Only the given coordinate replaces the centred one: with --x alone, y stays centred.
    bool okX = true, okY = true;
    QPoint wanted = frame;
    if (hasX)
        wanted.setX(ctx.args.value(QStringLiteral("x")).toInt(&okX));
    if (hasY)
        wanted.setY(ctx.args.value(QStringLiteral("y")).toInt(&okY));
    if (!okX || !okY) {
        PrintError(QStringLiteral("--x and --y take whole numbers"));
        return false;
    }
    frame = logo::ClampFrame(wanted, picture.width, picture.height);
    return true;
}

int Restore(TCliContext &ctx, TLinkSession &s, TLogoUpload &upload)
{
    // The handler is tied to loop, so it is disconnected when Restore returns.
    QEventLoop loop;
    bool answered = false;
    QObject::connect(&s.controller->master(), &ModbusMaster::singleRegisterWrite, &loop,
                     [&](const TTransactionInfo &info, quint16 reg, quint16) {
                         // Writes to other registers are ignored; only a normal reply to the
                         // restore register counts as taken.
                         if (reg != logo::kRestoreRegister)
                             return;
                         answered = info.Reply == srNormalReply;
                         loop.quit();
                     });
    // Without a reply the timer ends the wait after three seconds with answered still false.
    QTimer::singleShot(kReplyTimeoutMs, &loop, &QEventLoop::quit);
    // A zero return means the command was not sent, so there is nothing to wait for.
    if (upload.RestoreDefaultScreen() == 0) {
        PrintError(QStringLiteral("the controller on %1 cannot be reached").arg(s.port));
        return exNotFound;
    }
    loop.exec();
    if (!answered) {
        PrintError(QStringLiteral("the controller on %1 did not take the command").arg(s.port));
        return exNotFound;
    }
    if (ctx.json)
        PrintJson({{QStringLiteral("event"), QStringLiteral("restored")}, {QStringLiteral("port"), s.port}});
    else
        PrintLine(QStringLiteral("default screen restored on %1").arg(s.port));
    return exOk;
}

} // namespace

int CmdLogo(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    const bool restore = ctx.args.isSet(QStringLiteral("restore"));
    // Index 0 of the positional list is the command name, so a picture upload expects two entries
    // and --restore expects one.
    if (positional.size() != (restore ? 1 : 2)) {
        PrintError(restore ? QStringLiteral("logo --restore takes no picture")
                           : QStringLiteral("logo needs exactly one picture: tessel logo PICTURE"));
        return exUsage;
    }

    logo::TPixelBuffer preview;
    // The picture is loaded and cropped before any port is opened, so a bad file or bad --x/--y
    // fails with exUsage without touching the controller.
    if (!restore) {
        QString why;
        const std::optional<logo::TPixelBuffer> picture = logo::LoadPicture(positional.at(1), &why);
        if (!picture) {
            PrintError(Traduzir(QStringLiteral("Não foi possível abrir a imagem: ")) + positional.at(1) + QStringLiteral(": ") + why);
            return exUsage;
        }
        QPoint frame;
        if (!FramePosition(ctx, *picture, frame))
            return exUsage;
        const logo::TPixelBuffer cropped = logo::CropToLogo(*picture, frame);
        preview = logo::PreviewOf(cropped);
        // Colours are counted on the cropped frame; above kPaletteEntries the output marks the
        // picture as reduced.
        const int colours = logo::CountDistinctColours(cropped);
        if (ctx.json)
            PrintJson({{QStringLiteral("event"), QStringLiteral("picture")},
                       {QStringLiteral("width"), picture->width},
                       {QStringLiteral("height"), picture->height},
                       {QStringLiteral("x"), frame.x()},
                       {QStringLiteral("y"), frame.y()},
                       {QStringLiteral("colours"), colours},
                       {QStringLiteral("reduced"), colours > logo::kPaletteEntries}});
        else
            PrintLine(QStringLiteral("picture %1 x %2, frame at %3,%4, %5 colours%6")
                          .arg(picture->width)
                          .arg(picture->height)
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(colours)
                          .arg(colours > logo::kPaletteEntries ? QStringLiteral(", reduced to 256") : QString()));
    }

    TLinkSession s;
    if (const int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs); rc != exOk)
        return rc;
    TLogoUpload upload(*s.controller);
    // Only a controller with the dark display takes a logo; the uploader's own refusal text is
    // shown and the exit code is exIncompatible.
    if (!s.controller->blackModel()) {
        PrintError(Traduzir(upload.Refusal()));
        return exIncompatible;
    }
    if (restore)
        return Restore(ctx, s, upload);

    bool answered = false;
    {
        QEventLoop loop;
        // The callback may run before ReadEngineState returns, so the loop is entered only while
        // no answer has come.
        upload.ReadEngineState([&](bool ok) {
            answered = ok;
            loop.quit();
        });
        QTimer::singleShot(kReplyTimeoutMs, &loop, &QEventLoop::quit);
        if (!answered)
            loop.exec();
    }
    if (!answered) {
        PrintError(QStringLiteral("the controller on %1 did not send its engine state").arg(s.port));
        return exNotFound;
    }
    // Even with the engine state read, a non-empty refusal stops the upload before it starts.
    if (const QString why = upload.Refusal(); !why.isEmpty()) {
        PrintError(Traduzir(why));
        return exIncompatible;
    }

    int lastTenth = -1;
    QObject::connect(&upload, &TLogoUpload::progress, [&](int percent) {
        // One line per tens step: percents 0 to 9 print once, 10 to 19 once, and so on, however
        // often progress fires.
        if (percent / 10 == lastTenth)
            return;
        lastTenth = percent / 10;
        if (ctx.json)
            PrintJson({{QStringLiteral("event"), QStringLiteral("progress")}, {QStringLiteral("percent"), percent}});
        else
            PrintLine(QStringLiteral("progress %1%").arg(percent));
    });
    QString failure;
    // Kept for the final error message; an empty text falls back to a generic one.
    QObject::connect(&upload, &TLogoUpload::failed, [&](const QString &message) { failure = message; });
    // Starts as Failed, so a loop ended without a finished signal counts as a failure.
    TLogoOutcome outcome = TLogoOutcome::Failed;
    QEventLoop loop;
    QObject::connect(&upload, &TLogoUpload::finished, &loop, [&](TLogoOutcome o) {
        outcome = o;
        loop.quit();
    });
    if (!upload.Start(preview)) {
        PrintError(QStringLiteral("the logo could not be prepared"));
        return exNotFound;
    }
    // If the upload already finished inside Start, exec would wait for a signal that has passed,
    // so it is skipped.
    if (upload.running())
        loop.exec();
    // The controller restarts after the raw traffic, so this wait runs after success and failure
    // alike; its result is only reported and does not change the exit code.
    const bool back = WaitForControllerAgain(s);
    const bool done = outcome == TLogoOutcome::Done;
    if (ctx.json)
        PrintJson({{QStringLiteral("event"), QStringLiteral("finished")},
                   {QStringLiteral("outcome"), done ? QStringLiteral("done") : QStringLiteral("failed")},
                   {QStringLiteral("reconnected"), back}});
    else
        PrintLine(QStringLiteral("%1%2").arg(done ? QStringLiteral("logo sent") : QStringLiteral("failed"),
                                             back ? QStringLiteral(", controller answers again")
                                                  : QStringLiteral(", controller not found again")));
    // The exit code follows only the upload outcome.
    if (!done) {
        PrintError(failure.isEmpty() ? QStringLiteral("the upload failed") : failure);
        return exNotFound;
    }
    return exOk;
}
