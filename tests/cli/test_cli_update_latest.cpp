// tessel update --latest: the download service on a local HTTPS server, then
// the simulated controller's loader.
#include "HttpsTestServer.h"
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class CliUpdateLatest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
    }
    // Points the command at the local HTTPS server with its CA file and the given key, and keeps
    // temporary files and configuration inside the test folder; an empty key still sets
    // TESSEL_FIRMWARE_KEY, with no value.
    QStringList environment(const QString &key = QStringLiteral("test-key-0123456789")) const
    {
        return {QStringLiteral("TESSEL_FIRMWARE_URL=") + server.url(), QStringLiteral("TESSEL_FIRMWARE_KEY=") + key,
                QStringLiteral("TESSEL_CA_FILE=") + server.caFile(), QStringLiteral("TMPDIR=") + dir.path(),
                QStringLiteral("XDG_CONFIG_HOME=") + dir.filePath(QStringLiteral("config"))};
    }
    HttpsTestServer server;
    QTemporaryDir dir;
};

TEST_F(CliUpdateLatest, TheServiceImageGoesToTheController)
{
    const QByteArray image = FirmwareImage(6000);
    // The link service answers with JSON whose url leads to /fw.bin on the same server, so the
    // command makes exactly two requests: the link, then the image.
    server.route("/clp/get-firmware-link",
                 {200, "OK", QJsonDocument(QJsonObject{{QStringLiteral("url"), server.url(QStringLiteral("/fw.bin"))}})
                                 .toJson(QJsonDocument::Compact),
                  0});
    server.route("/fw.bin", {200, "OK", image, 0});
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--loader-image"), dir.filePath(QStringLiteral("received.bin"))}));
    const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("update"),
                                   QStringLiteral("--latest"), QStringLiteral("--port"), sim.port()},
                                  environment());
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Starting file download..."))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("download 100%"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("progress 100%"))) << r.out.toStdString();
    QFile received(dir.filePath(QStringLiteral("received.bin")));
    // Waits up to 10000 ms for the simulator to save the image before comparing it.
    ASSERT_TRUE(WaitUntil([&] { return received.exists(); }, 10000));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), image);
    ASSERT_EQ(server.requests().size(), 2);
    // The link request carries a JSON body that begins with a deviceid field.
    EXPECT_TRUE(server.requests().first().body.startsWith("{\"deviceid\":\""));
}

TEST_F(CliUpdateLatest, AServiceThatSaysNoSendsNothing)
{
    // A 404 from the link service and a missing key each end with exit code 1 and the given error;
    // the "no key" case leaves the link route with a default response.
    const struct {
        const char *what;
        QString key;
        HttpsTestServer::Response link;
        QString inErr;
    } cases[] = {
        {"404", QStringLiteral("k"), {404, "Not Found", "", 0}, QStringLiteral("CRITICAL ERROR: API error (404): Not Found")},
        {"no key", QString(), {}, QStringLiteral("API key not configured")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        server.route("/clp/get-firmware-link", k.link);
        SimProcess sim;
        ASSERT_TRUE(sim.start(sim.recordOption()));
        const CliResult r = RunTessel({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("update"),
                                       QStringLiteral("--latest"), QStringLiteral("--port"), sim.port()},
                                      environment(k.key));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(k.inErr)) << r.err.toStdString();
        // No recorded request naming 40010 means nothing was sent to the controller.
        EXPECT_FALSE(sim.recorded().join(u'\n').contains(QStringLiteral("40010"))) << "nothing was sent";
    }
}
