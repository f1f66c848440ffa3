// tessel update end to end against the simulated controller's loaders.
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CliUpdate : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    // Writes the image to image.bin in the temporary folder, replacing any earlier one; the file
    // is flushed and closed when f goes out of scope, before the path is used.
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("image.bin"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QByteArray received() const
    {
        QFile f(dir.filePath(QStringLiteral("received.bin")));
        // Empty when the simulator saved no image.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

TEST_F(CliUpdate, OutcomesAndExitCodes)
{
    // One simulator per case, with the loader kind, a forced refusal or a forced block error set
    // by its options; exit code 0 means done, 3 an image or signature refused, 1 a failed block.
    const struct {
        const char *what;
        QStringList simOptions;
        QByteArray image;
        int exitCode;
        QString inOut;   // a line of the output
        QString inErr;   // part of the error line
        bool whole;      // the simulator received the whole image
    } cases[] = {
        {"current loader", {}, FirmwareImage(9000), 0, QStringLiteral("progress 100%"), QString(), true},
        {"old loader", {QStringLiteral("--loader"), QStringLiteral("old")}, FirmwareImage(700), 0,
         QStringLiteral("progress 73%"), QString(), true},
        {"image for another model", {}, FirmwareImage(900, 26627), 3, QString(),
         QStringLiteral("Firmware incompatible with the hardware"), false},
        {"old loader refuses the signature", {QStringLiteral("--loader"), QStringLiteral("old"), QStringLiteral("--loader-refuse")},
         FirmwareImage(700), 3, QString(), QStringLiteral("Firmware refused by the controller."), false},
        {"a block reported bad", {QStringLiteral("--loader-error"), QStringLiteral("1")}, FirmwareImage(5000), 1,
         QStringLiteral("Erro reportado pelo controlador: ERR:CRC"), QStringLiteral("Block write failed."), false},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Removing the previous case's image keeps a stale file from matching this case.
        QFile::remove(dir.filePath(QStringLiteral("received.bin")));
        SimProcess sim;
        ASSERT_TRUE(sim.start(k.simOptions + QStringList{QStringLiteral("--loader-image"), dir.filePath(QStringLiteral("received.bin"))}))
            << sim.error().toStdString();
        const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("update"),
                                       write(k.image), QStringLiteral("--port"), sim.port()});
        EXPECT_EQ(r.exitCode, k.exitCode) << r.out.toStdString() << r.err.toStdString();
        if (!k.inOut.isEmpty()) {
            EXPECT_TRUE(r.out.split(u'\n').contains(k.inOut)) << r.out.toStdString();
        }
        if (!k.inErr.isEmpty()) {
            EXPECT_TRUE(r.err.contains(k.inErr)) << r.err.toStdString();
        }
        // Whenever the port was lent, the controller is found again afterwards.
        const bool lent = !k.inErr.contains(QStringLiteral("incompatible"));
        EXPECT_EQ(r.out.contains(QStringLiteral("controller answers again")), lent) << r.out.toStdString();
        // Only the successful cases compare the saved image byte for byte.
        if (k.whole) {
            EXPECT_EQ(received(), k.image);
        }
    }
}

TEST_F(CliUpdate, JsonLinesEndWithTheOutcome)
{
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--loader-image"), dir.filePath(QStringLiteral("received.bin"))}));
    const CliResult r = RunTessel({QStringLiteral("update"), write(FirmwareImage(4100)), QStringLiteral("--port"), sim.port(),
                                   QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each JSON line is one event: start first with loader kind and byte count, progress events
    // exactly 0, 99 and 100, and finished last with outcome done and reconnected set.
    const QStringList lines = r.out.trimmed().split(u'\n');
    ASSERT_GE(lines.size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(lines.first().toUtf8()).object();
    EXPECT_EQ(first.value(QStringLiteral("event")).toString(), QStringLiteral("start"));
    EXPECT_EQ(first.value(QStringLiteral("loader")).toString(), QStringLiteral("current"));
    EXPECT_EQ(first.value(QStringLiteral("bytes")).toInt(), 4100);
    QList<int> progress;
    for (const QString &line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.value(QStringLiteral("event")).toString() == QStringLiteral("progress"))
            progress << o.value(QStringLiteral("percent")).toInt();
    }
    EXPECT_EQ(progress, (QList<int>{0, 99, 100}));
    const QJsonObject last = QJsonDocument::fromJson(lines.last().toUtf8()).object();
    EXPECT_EQ(last.value(QStringLiteral("event")).toString(), QStringLiteral("finished"));
    EXPECT_EQ(last.value(QStringLiteral("outcome")).toString(), QStringLiteral("done"));
    EXPECT_TRUE(last.value(QStringLiteral("reconnected")).toBool());
}

TEST_F(CliUpdate, BadUsageIsExitTwo)
{
    // No image, an image that does not exist and two images are each a usage error with exit code
    // 2 and a "tessel: " message; no simulator is started for them.
    const QStringList cases[] = {
        {QStringLiteral("update")},
        {QStringLiteral("update"), dir.filePath(QStringLiteral("missing.bin"))},
        {QStringLiteral("update"), dir.filePath(QStringLiteral("a.bin")), dir.filePath(QStringLiteral("b.bin"))},
    };
    for (const QStringList &args : cases) {
        const CliResult r = RunTessel(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("tessel: "))) << r.err.toStdString();
    }
}
