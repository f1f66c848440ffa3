// Firmware transfer end to end: the suite's transfer against the simulated
// controller's two loaders on a pseudo-terminal.
#include "LinkedController.h"
#include "TestSupport.h"

#include "firmware/FirmwareTransfer.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr quint16 kModelA = 26625;     // TesselA, the simulator's default
constexpr quint16 kGeneration = 0x0102; // the simulator's loader generation

// Made-up image bytes ending in the signature: model code, loader generation.
// One controller behind a simulated line, identified, with a transfer ready.
struct Bench : LinkedController {
    // Created inside the callback given to LinkedController::start, so all four signal connections
    // are in place before any transfer signal can fire; it is dereferenced only after start
    // returned true.
    std::unique_ptr<TFirmwareTransfer> transfer;
    QStringList log;    // "E text" / "I text" / "N text"
    // Every value the progress signal carried, in order, so a test can compare the whole sequence
    // and not only the last value.
    QList<int> progress;
    // Stays empty until the finished signal fires; waitOutcome polls it, and the cancel test reads
    // it without waiting.
    std::optional<TFirmwareOutcome> outcome;

    // The simulator is started with --loader-image and this path, and the tests compare this file
    // with the image they chose; it may appear only after the outcome, so the tests wait for it.
    QString received() const { return dir.filePath(QStringLiteral("received.bin")); }

    // The identification chain must be complete: the loader is known then.
    bool start(const QStringList &options)
    {
        // The caller's options come first and the received-image path is appended, so every Bench
        // has its simulated loader write out what it got.
        const bool linked =
            LinkedController::start(options + QStringList{QStringLiteral("--loader-image"), received()}, [this] {
                transfer = std::make_unique<TFirmwareTransfer>(*controller);
                QObject::connect(transfer.get(), &TFirmwareTransfer::logLine, [this](const QString &t, bool e) {
                    log << (e ? QStringLiteral("E ") : QStringLiteral("I ")) + t;
                });
                QObject::connect(transfer.get(), &TFirmwareTransfer::noteLine,
                                 [this](const QString &t, bool) { log << QStringLiteral("N ") + t; });
                QObject::connect(transfer.get(), &TFirmwareTransfer::progress, [this](int p) { progress << p; });
                QObject::connect(transfer.get(), &TFirmwareTransfer::finished,
                                 [this](TFirmwareOutcome o) { outcome = o; });
            });
        // ConfigureFirmwarePort is called only when the link came up, because transfer is used
        // here and may be unset otherwise.
        if (linked)
            transfer->ConfigureFirmwarePort();
        return linked;
    }
    bool choose(const QByteArray &bytes)
    {
        // The image is always written to the same name in the bench's directory, so a later choose
        // or an overwrite replaces the earlier file.
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        QFile f(path);
        // A failed open or a short write both give false before Load is tried.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        // Load decides what is taken: an empty array passes here while kMaxImageBytes + 1 bytes is
        // refused, and the send step later checks the empty case.
        return transfer->image.Load(path);
    }
    // True once finished has fired within ms milliseconds; the default of 20 s covers the whole
    // transfer, not a single block.
    bool waitOutcome(int ms = 20000) { return WaitUntil([this] { return outcome.has_value(); }, ms); }
    // After any transfer the search finds the controller again.
    QByteArray receivedBytes() const
    {
        // A missing or unreadable file gives an empty array, which the refused-announcement case
        // expects.
        QFile f(received());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Scans what the simulator recorded: each entry is parsed as a JSON object, and any entry
    // whose start field is 40010 counts as entering update mode.
    bool wroteUpdateMode() const
    {
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o.value(QStringLiteral("start")).toInt() == 40010)
                return true;
        }
        return false;
    }
};

// Passes a UTF-8 source string through Traduzir, so expected lines built with T match whatever the
// current language turns them into.
QString T(const char *pt)
{
    return Traduzir(QString::fromUtf8(pt));
}

} // namespace

class Firmware : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // English is set, so lines built with T differ from their source text, while the worker's
        // lines stay as written; the dialogue test depends on that difference.
        SetCurrentLanguage(lgEnglish);
    }
};

TEST_F(Firmware, AGoodImageReachesTheControllerWholeOverEitherLoader)
{
    // Each case names the simulator's --loader value, the image size, the expected oldFW flag, the
    // full progress sequence and the last log lines.
    const struct {
        const char *loader;
        int size;
        bool old;
        QList<int> progress;
        QStringList lastLines;
    } cases[] = {
        // 4096 + 4096 + 1808: 40, 81 and 100 after the acknowledgements, 100 again at the end.
        {"current", 10000, false, {0, 40, 81, 100, 100},
         {QStringLiteral("I Envio concluído. Aguardando validação final..."),
          QStringLiteral("I SUCESSO! Firmware atualizado. O Controlador está reiniciando.")}},
        // Frames of 256, 256, 256 and 232, each shown before it is counted.
        {"old", 1000, true, {0, 0, 26, 51, 77}, {QStringLiteral("E ") + T("Enviando comando de cancelamento...")}},
    };
    // A new Bench per case, so each loader gets its own simulator, directory and link.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.loader);
        Bench b;
        ASSERT_TRUE(b.start({QStringLiteral("--loader"), QString::fromLatin1(k.loader)}));
        // Identification alone tells which loader is behind the line, before anything is sent.
        EXPECT_EQ(b.controller->oldFW, k.old);
        // FirmwareImage appends the signature for the simulator's default model and generation, so
        // both cases pass the compatibility check.
        const QByteArray image = FirmwareImage(k.size);
        ASSERT_TRUE(b.choose(image));
        // Started means the checks passed and the transfer runs on; the outcome comes later
        // through finished.
        ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
        ASSERT_TRUE(b.waitOutcome());
        EXPECT_EQ(*b.outcome, TFirmwareOutcome::Done) << b.log.join(u'\n').toStdString();
        EXPECT_EQ(b.progress, k.progress);
        // Only the tail of the log is compared, with as many lines as the case lists.
        EXPECT_EQ(b.log.mid(b.log.size() - k.lastLines.size()), k.lastLines);
        // The old loader gets the image with no 40010 write, and the current one only after it.
        EXPECT_EQ(b.wroteUpdateMode(), !k.old) << "only the current loader is entered by 40010";
        // The received file can appear after the outcome, so the wait is separate and longer.
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(b.received()); }, 30000));
        EXPECT_EQ(b.receivedBytes(), image) << "the controller got every byte, in order";
        EXPECT_FALSE(b.link->otaMode);
        EXPECT_TRUE(b.foundAgain());
        EXPECT_EQ(b.lost, 0) << "the loan of the port is no loss of the controller";
    }
}

// With no options the simulator runs the current loader, so the whole log of a 5000-byte transfer
// can be fixed line by line.
TEST_F(Firmware, TheCurrentLoaderDialogueIsExactlyAsSpoken)
{
    Bench b;
    ASSERT_TRUE(b.start({}));
    ASSERT_TRUE(b.choose(FirmwareImage(5000)));
    ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
    ASSERT_TRUE(b.waitOutcome());
    // All five lines are prefixed I: none came through noteLine or as an error.
    EXPECT_EQ(b.log, (QStringList{
                         QStringLiteral("I Iniciando atualização..."),
                         QStringLiteral("I 5000 bytes"),
                         QStringLiteral("I Controlador pronto. Enviando dados..."),
                         QStringLiteral("I Envio concluído. Aguardando validação final..."),
                         QStringLiteral("I SUCESSO! Firmware atualizado. O Controlador está reiniciando."),
                     }))
        << "the worker's messages are not translated";
}

TEST_F(Firmware, ImagesThatDoNotFitAreRefused)
{
    // Built for another model: refused before anything is sent; the link stays.
    {
        Bench b;
        ASSERT_TRUE(b.start({}));
        // 26627 differs from the simulator's default model 26625, so the signature names another
        // model.
        ASSERT_TRUE(b.choose(FirmwareImage(3000, 26627)));
        int dialogs = 0;
        // Counts how often incompatible fires; exactly one dialog is expected for one refused
        // send.
        QObject::connect(b.transfer.get(), &TFirmwareTransfer::incompatible, [&] { ++dialogs; });
        EXPECT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Incompatible);
        EXPECT_EQ(dialogs, 1);
        // Incompatible is returned at once, with no transfer left running.
        EXPECT_FALSE(b.transfer->running());
        // Gives the event loop 300 ms, so any write that had gone out would be recorded before
        // wroteUpdateMode looks.
        Pump(300);
        EXPECT_FALSE(b.wroteUpdateMode());
        EXPECT_TRUE(b.link->Active());
        // An image from the download service is not tested against the controller.
        b.transfer->image.FwrMult = 114;
        // The download mark leaves Compatible false, yet the send starts because that check is
        // skipped for downloaded images.
        EXPECT_TRUE(!b.transfer->Compatible());
        EXPECT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
        ASSERT_TRUE(b.waitOutcome());
        // The simulated loader checks the trailer itself and says no.
        EXPECT_EQ(*b.outcome, TFirmwareOutcome::Failed);
        EXPECT_TRUE(b.log.contains(QStringLiteral("E Erro reportado pelo controlador: ERR:SIGNATURE")));
        // The signature error is followed by the final-validation failure, which is the last line
        // logged.
        EXPECT_EQ(b.log.last(), QStringLiteral("E Erro na validação final do firmware."));
        EXPECT_TRUE(b.foundAgain());
    }
    // The old loader refuses the announcement: nothing of the image is sent.
    {
        Bench b;
        // --loader-refuse makes the old loader say no to the announcement itself.
        ASSERT_TRUE(b.start({QStringLiteral("--loader"), QStringLiteral("old"), QStringLiteral("--loader-refuse")}));
        ASSERT_TRUE(b.choose(FirmwareImage(1000)));
        ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
        ASSERT_TRUE(b.waitOutcome());
        EXPECT_EQ(*b.outcome, TFirmwareOutcome::Refused);
        EXPECT_EQ(b.log.last(), QStringLiteral("E ") + T("Firmware recusado pelo controlador."));
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(b.received()); }, 30000));
        // The file is written even though nothing was accepted, so its existence is awaited and
        // its emptiness checked.
        EXPECT_TRUE(b.receivedBytes().isEmpty());
        EXPECT_TRUE(b.foundAgain());
    }
}

// Each case makes the simulated loader go quiet or fail at some point, and every one must end as
// Failed with the link back and otaMode cleared.
TEST_F(Firmware, ALoaderThatFallsSilentEndsTheTransferAndTheLinkComesBack)
{
    const struct {
        const char *what;
        QStringList options;
        QStringList lastLines;
    } cases[] = {
        {"current loader never answers", {QStringLiteral("--loader-silent")},
         {QStringLiteral("E Sem resposta do controlador. Abortando atualização.")}},
        {"current loader drops the second block", {QStringLiteral("--loader-drop"), QStringLiteral("2")},
         {QStringLiteral("E Falha na gravação do bloco.")}},
        {"current loader reports a bad block", {QStringLiteral("--loader-error"), QStringLiteral("2")},
         {QStringLiteral("E Erro reportado pelo controlador: ERR:CRC"), QStringLiteral("E Falha na gravação do bloco.")}},
        {"old loader never answers",
         {QStringLiteral("--loader"), QStringLiteral("old"), QStringLiteral("--loader-silent")},
         {QStringLiteral("E ") + T("Sem resposta do controlador. Abortando atualização.")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Bench b;
        // The simulated loader gives up before the suite does, so the search
        // finds the controller at its first try.
        ASSERT_TRUE(b.start(k.options + QStringList{QStringLiteral("--loader-quiet-ms"), QStringLiteral("800")}));
        // All four waits are set to 1500 ms, longer than the loader's 800 ms quiet limit, so the
        // loader has given up before the suite reports and searches again.
        b.transfer->setTimeouts(1500, 1500, 1500, 1500);
        // 9000 bytes is 4096 + 4096 + 808, so a second block exists for --loader-drop 2 and
        // --loader-error 2 to act on.
        ASSERT_TRUE(b.choose(FirmwareImage(9000)));
        ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
        ASSERT_TRUE(b.waitOutcome());
        EXPECT_EQ(*b.outcome, TFirmwareOutcome::Failed);
        // The full log is printed on mismatch, since only its tail is compared.
        EXPECT_EQ(b.log.mid(b.log.size() - k.lastLines.size()), k.lastLines) << b.log.join(u'\n').toStdString();
        EXPECT_FALSE(b.link->otaMode);
        EXPECT_TRUE(b.foundAgain()) << "the controller is searched for and found again";
    }
}

TEST_F(Firmware, CancelStopsTheTransferAndGivesThePortBack)
{
    Bench b;
    // The second block is never acknowledged: the cancel comes during its wait.
    ASSERT_TRUE(b.start({QStringLiteral("--loader-drop"), QStringLiteral("2"), QStringLiteral("--loader-quiet-ms"),
                         QStringLiteral("800")}));
    ASSERT_TRUE(b.choose(FirmwareImage(12000)));
    ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
    // 34 is the first acknowledged block of 4096 against 12000 bytes (34.13, cut to 34), so the
    // cancel comes while the dropped second block is awaited.
    ASSERT_TRUE(WaitUntil([&] { return b.progress.contains(34); }, 10000));
    b.transfer->btnCancelUploadClick();
    // Checked with no wait: the outcome must already be set when btnCancelUploadClick returns.
    ASSERT_TRUE(b.outcome.has_value()) << "a cancel ends the transfer at once";
    EXPECT_EQ(*b.outcome, TFirmwareOutcome::Cancelled);
    // The cancel note comes first and the block failure last, as the pending wait ends.
    EXPECT_EQ(b.log.mid(b.log.size() - 2),
              (QStringList{QStringLiteral("N ") + T("Cancelando atualização... aguarde."),
                           QStringLiteral("E Falha na gravação do bloco.")}));
    // The raw port the transfer borrowed is closed, so the connection can take the line back.
    EXPECT_FALSE(b.link->ComPort1.Connected());
    EXPECT_FALSE(b.link->otaMode);
    EXPECT_TRUE(b.foundAgain());
    EXPECT_FALSE(b.transfer->running());
}

// Checks that the image is held from the moment it was chosen, not read again from disk at send
// time.
TEST_F(Firmware, TheBytesCheckedAreTheBytesSent)
{
    // The file is replaced by another model's image after it was chosen:
    // what goes out is still the image that passed the check.
    Bench b;
    ASSERT_TRUE(b.start({}));
    const QByteArray chosen = FirmwareImage(5000);
    ASSERT_TRUE(b.choose(chosen));
    {
        // Opened with Truncate on the same path choose wrote, so nothing of the chosen image is
        // left in the file.
        QFile f(b.dir.filePath(QStringLiteral("image.bin")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(FirmwareImage(7000, 26627));
    }
    ASSERT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Started);
    ASSERT_TRUE(b.waitOutcome());
    EXPECT_EQ(*b.outcome, TFirmwareOutcome::Done);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(b.received()); }, 30000));
    // The controller got the 5000 chosen bytes, not the 7000-byte image for the other model now on
    // disk.
    EXPECT_EQ(b.receivedBytes(), chosen);
}

TEST_F(Firmware, EmptyAndOversizedImagesNeverGoOut)
{
    // Both refusals are checked against each loader.
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "old loader" : "current loader");
        Bench b;
        ASSERT_TRUE(b.start(old ? QStringList{QStringLiteral("--loader"), QStringLiteral("old")} : QStringList{}));
        // An empty image is chosen but never sent.
        ASSERT_TRUE(b.choose(QByteArray()));
        // The empty image is refused at send time with Incompatible and an error line, not by
        // Load.
        EXPECT_EQ(b.transfer->btnSendClick(), TFirmwareStart::Incompatible);
        EXPECT_FALSE(b.transfer->running());
        EXPECT_EQ(b.log.last(), QStringLiteral("E ") + T("Imagem de firmware vazia."));
        // One beyond what the loaders carry is not even taken in.
        EXPECT_FALSE(b.choose(FirmwareImage(int(TFirmwareTransfer::kMaxImageBytes + 1))));
        // Gives the event loop time before checking that no update-mode write went out.
        Pump(300);
        EXPECT_FALSE(b.wroteUpdateMode());
        EXPECT_TRUE(b.link->Active()) << "the link stays as it was";
    }
}
