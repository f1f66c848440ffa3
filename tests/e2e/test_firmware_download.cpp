// The firmware download service against a local HTTPS server, then the
// downloaded image sent to the simulated controller.
#include "HttpsTestServer.h"
#include "TestSupport.h"

#include "firmware/FirmwareDownload.h"
#include "firmware/FirmwareTransfer.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

namespace {

// A made-up key; the tests check only that it is sent unchanged in x-api-key.
constexpr char kKey[] = "k3y0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A missing or unreadable file gives an empty array rather than an error.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One download from the local server into a temporary folder.
struct Fetch {
    // Removed with the Fetch, so each download gets its own folder and leftover files from one
    // case cannot reach another.
    QTemporaryDir dir;
    TFirmwareDownload download;
    // Set by succeeded; run stops waiting once this or failure is set.
    std::optional<QString> path;
    std::optional<QString> failure;
    // Set by downloadStarted, which the failure cases expect only when the image itself was
    // requested.
    bool downloadStarted = false;
    QList<int> progress;

    // Points the download at the local server with kKey and connects every signal before Start can
    // emit one.
    explicit Fetch(const HttpsTestServer &server)
    {
        download.config = {server.url(), QString::fromLatin1(kKey)};
        // The tests write an old copy here first, to check that it is replaced on success and
        // removed on a failure after the image was requested.
        download.destination = dir.filePath(QStringLiteral("update_temp.bin"));
        QObject::connect(&download, &TFirmwareDownload::succeeded, [this](const QString &p) { path = p; });
        QObject::connect(&download, &TFirmwareDownload::failed, [this](const QString &m) { failure = m; });
        QObject::connect(&download, &TFirmwareDownload::downloadStarted, [this] { downloadStarted = true; });
        QObject::connect(&download, &TFirmwareDownload::progress, [this](int p) { progress << p; });
    }
    bool run(const QString &deviceId = QStringLiteral("TS-0042"))
    {
        download.Start(deviceId);
        // True when either outcome arrived within 30 s; the caller then checks which one.
        return WaitUntil([this] { return path || failure; }, 30000);
    }
};

} // namespace

class FirmwareDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // Portuguese is set, so the failure messages are compared in their source wording.
        SetCurrentLanguage(lgPortuguese);
        // The fixture stops here with the server's error if the local HTTPS server could not
        // start.
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // TESSEL_CA_FILE names the server's CA file so its certificate is accepted; the
        // untrusted-server test unsets it to see the opposite.
        qputenv("TESSEL_CA_FILE", server.caFile().toLocal8Bit());
    }
    // Unset again so no later test inherits this server's CA.
    void TearDown() override { qunsetenv("TESSEL_CA_FILE"); }
    // Builds the service's answer: a compact JSON object whose url points at the given path on
    // this server.
    QByteArray linkTo(const QString &path) const
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("url"), server.url(path)}}).toJson(QJsonDocument::Compact);
    }
    HttpsTestServer server;
};

TEST_F(FirmwareDownload, TheServiceIsAskedForThisControllerAndItsImageArrivesWhole)
{
    const QByteArray image = FirmwareImage(70000);
    // The fourth field is 0 here, with the whole image served.
    server.route("/clp/get-firmware-link", {200, "OK", linkTo(QStringLiteral("/fw/latest.bin")), 0});
    server.route("/fw/latest.bin", {200, "OK", image, 0});
    Fetch f(server);
    // An earlier copy is replaced, never kept.
    {
        QFile old(f.download.destination);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old image");
    }
    ASSERT_TRUE(f.run(QStringLiteral("TS-0042")));
    ASSERT_TRUE(f.path.has_value()) << f.failure.value_or(QString()).toStdString();
    EXPECT_EQ(*f.path, f.download.destination);
    // 70000 bytes arrive whole, replacing the nine bytes of the old copy.
    EXPECT_EQ(ReadAll(*f.path), image);
    EXPECT_TRUE(f.downloadStarted);
    // Only the last progress value is fixed; the steps before it depend on how the data arrived.
    EXPECT_EQ(f.progress.last(), 100);

    const QList<HttpsTestServer::Request> requests = server.requests();
    // Exactly two requests: the POST for the link, then the GET for the image.
    ASSERT_EQ(requests.size(), 2);
    const HttpsTestServer::Request &post = requests.at(0);
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.path, "/clp/get-firmware-link");
    // The body carries only the device id given to run, in the JSON shape that RequestBody builds.
    EXPECT_EQ(post.body, "{\"deviceid\":\"TS-0042\"}");
    EXPECT_EQ(post.headers.value("content-type"), "application/json");
    // The header values are pinned exactly, so any change to them shows up here.
    EXPECT_EQ(post.headers.value("user-agent"), "insomnia/10.3.0");
    EXPECT_EQ(post.headers.value("x-api-key"), kKey);
    EXPECT_EQ(requests.at(1).method, "GET");
    EXPECT_EQ(requests.at(1).path, "/fw/latest.bin");
    // The key goes with the image request as well, not only with the link request.
    EXPECT_EQ(requests.at(1).headers.value("x-api-key"), kKey);
}

TEST_F(FirmwareDownload, EveryFailureIsOneReasonAndLeavesNoImage)
{
    const QString critical = QStringLiteral("Campo \"url\" não encontrado no JSON.");
    const struct {
        const char *what;
        HttpsTestServer::Response link;
        HttpsTestServer::Response image;
        // A non-empty message is compared exactly; an empty one skips the comparison and only a
        // non-empty failure is required.
        QString message; // the whole message, or its beginning when it ends in ": "
        bool fetched;    // the image was asked for
    } cases[] = {
        {"404", {404, "Not Found", "{}", 0}, {}, QStringLiteral("Erro API (404): Not Found"), false},
        {"junk", {200, "OK", "<html>no json</html>", 0}, {}, QStringLiteral("Resposta inválida da API (JSON nulo)."), false},
        {"not an object", {200, "OK", "[\"https://127.0.0.1/x\"]", 0}, {},
         QStringLiteral("Resposta inválida da API (o JSON não é um objeto)."), false},
        {"no url", {200, "OK", "{\"description\":\"v2\"}", 0}, {}, critical, false},
        {"plain http url", {200, "OK", "{\"url\":\"http://127.0.0.1:1/fw.bin\"}", 0}, {},
         QStringLiteral("Endereço de download recusado (somente https): \"http://127.0.0.1:1/fw.bin\""), false},
        {"image missing", {200, "OK", linkTo(QStringLiteral("/fw/none.bin")), 0}, {404, "Not Found", "", 0},
         QStringLiteral("Erro no download (404): Not Found"), true},
        {"truncated image", {200, "OK", linkTo(QStringLiteral("/fw/cut.bin")), 0}, {200, "OK", FirmwareImage(5000), 3000},
         QString(), true},
        {"too large", {200, "OK", linkTo(QStringLiteral("/fw/big.bin")), 0}, {200, "OK", FirmwareImage(9000), 0},
         QStringLiteral("Arquivo de firmware maior que o limite de 8192 bytes."), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Every route is set again for each case, so no answer from an earlier case is left
        // behind.
        server.route("/clp/get-firmware-link", k.link);
        server.route("/fw/cut.bin", k.image);
        server.route("/fw/big.bin", k.image);
        server.route("/fw/none.bin", k.image);
        // The server's request list grows across the cases, so each case counts only what it
        // added.
        const qsizetype before = server.requests().size();
        Fetch f(server);
        // An 8192-byte limit makes the 9000-byte image too large, while the 5000-byte truncated
        // image is still under it.
        f.download.maxBytes = 8192;
        {
            QFile old(f.download.destination);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old image");
        }
        ASSERT_TRUE(f.run());
        ASSERT_TRUE(f.failure.has_value());
        EXPECT_FALSE(f.path.has_value());
        if (!k.message.isEmpty()) {
            EXPECT_EQ(*f.failure, k.message);
        }
        EXPECT_FALSE(f.failure->isEmpty());
        // Link failures stop after the POST (1 request); failures of the image itself come after
        // the GET (2 requests).
        EXPECT_EQ(server.requests().size() - before, k.fetched ? 2 : 1);
        EXPECT_EQ(f.downloadStarted, k.fetched);
        // A fetch that failed leaves neither the old copy nor a part of the new one.
        EXPECT_EQ(QFileInfo::exists(f.download.destination), !k.fetched);
        // The folder holds the old copy alone, or nothing at all.
        EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files).size(), k.fetched ? 0 : 1);
    }
}

TEST_F(FirmwareDownload, WithoutAKeyOrOverPlainHttpNothingIsAsked)
{
    const struct {
        const char *what;
        QString url;
        QString key;
        QString message;
    } cases[] = {
        {"no key", server.url(), QString(),
         QStringLiteral("Chave da API do serviço de firmware não configurada (TESSEL_FIRMWARE_KEY, ou FirmwareKey em config.ini).")},
        {"http service", QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QString::fromLatin1(kKey),
         QStringLiteral("Endereço do serviço de firmware recusado (somente https): \"http://127.0.0.1:%1\"").arg(server.port())},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Fetch f(server);
        // Replaces the configuration set by the Fetch constructor with the case's address and key.
        f.download.config = {k.url, k.key};
        // Start refuses at once with false, and the failure is already set when it returns, with
        // no wait needed.
        EXPECT_FALSE(f.download.Start(QStringLiteral("TS-0042")));
        ASSERT_TRUE(f.failure.has_value());
        EXPECT_EQ(*f.failure, k.message);
    }
    // Checked after both cases: neither refused start reached the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FirmwareDownload, AnAnswerAndRequestParts)
{
    using namespace firmwarelink;
    // The quotes in the device id come out escaped inside the JSON string.
    EXPECT_EQ(RequestBody(QStringLiteral("Ab-1 \"x\"")), "{\"deviceid\":\"Ab-1 \\\"x\\\"\"}");
    // The link path is appended when absent, and not added a second time when the address already
    // ends in it.
    EXPECT_EQ(RequestUrl(QStringLiteral("https://host.example/")), QStringLiteral("https://host.example/clp/get-firmware-link"));
    EXPECT_EQ(RequestUrl(QStringLiteral("https://host.example/clp/get-firmware-link")),
              QStringLiteral("https://host.example/clp/get-firmware-link"));
    const TLinkAnswer plain = ParseLinkAnswer("{\"url\":\"https://h.example/a.bin\"}");
    EXPECT_TRUE(plain.ok());
    EXPECT_EQ(plain.url, QStringLiteral("https://h.example/a.bin"));
    // Without a description field the answer gets a fixed default text.
    EXPECT_EQ(plain.description, QStringLiteral("Nova versão encontrada"));
    EXPECT_EQ(ParseLinkAnswer("{\"url\":\"https://h.example/a.bin\",\"description\":\"v3\"}").description,
              QStringLiteral("v3"));
    // A url that is not a string, a scheme other than https, or an empty body all fail the answer.
    EXPECT_FALSE(ParseLinkAnswer("{\"url\":42}").ok());
    EXPECT_FALSE(ParseLinkAnswer("{\"url\":\"file:///etc/passwd\"}").ok());
    EXPECT_FALSE(ParseLinkAnswer("").ok());
}

TEST_F(FirmwareDownload, TheDownloadedImageIsSentToTheController)
{
    // Built for the simulator's default model and generation, so the controller accepts it once it
    // arrives.
    const QByteArray image = FirmwareImage(9000, 26625, 0x0102);
    server.route("/clp/get-firmware-link", {200, "OK", linkTo(QStringLiteral("/fw/latest.bin")), 0});
    server.route("/fw/latest.bin", {200, "OK", image, 0});

    QTemporaryDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--loader-image"), dir.filePath(QStringLiteral("received.bin"))}));
    ScopedSerialPorts ports({sim.port()});
    TControllerConnection link;
    TController controller(link);
    bool complete = false;
    QObject::connect(&controller, &TController::identificationComplete, [&complete] { complete = true; });
    // The link starts from the disconnected state; identificationComplete then fills device_id,
    // which the download request needs.
    link.ResetToDisconnected();
    ASSERT_TRUE(WaitUntil([&] { return complete; }, 10000));
    ASSERT_FALSE(controller.device_id.isEmpty());

    Fetch f(server);
    ASSERT_TRUE(f.run(controller.device_id));
    ASSERT_TRUE(f.path.has_value()) << f.failure.value_or(QString()).toStdString();
    // The POST body matches what RequestBody builds from the id the controller reported.
    EXPECT_EQ(server.requests().first().body, firmwarelink::RequestBody(controller.device_id));

    TFirmwareTransfer transfer(controller);
    ASSERT_TRUE(transfer.image.Load(*f.path));
    // The download mark is set as the download flow would set it, so the transfer skips the check
    // against the controller.
    transfer.image.FwrMult = TFirmwareImage::kDownloadMark;
    std::optional<TFirmwareOutcome> outcome;
    QObject::connect(&transfer, &TFirmwareTransfer::finished, [&](TFirmwareOutcome o) { outcome = o; });
    // ConfigureFirmwarePort is called before btnSendClick, in the same order Bench uses.
    transfer.ConfigureFirmwarePort();
    ASSERT_EQ(transfer.btnSendClick(), TFirmwareStart::Started);
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }, 30000));
    EXPECT_EQ(*outcome, TFirmwareOutcome::Done);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(dir.filePath(QStringLiteral("received.bin"))); }, 10000));
    EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("received.bin"))), image);
    // The link is shut down explicitly before the controller, the ports and the simulator go out
    // of scope.
    link.Shutdown();
}

TEST_F(FirmwareDownload, AServerWhoseCertificateIsNotTrustedIsNotTalkedTo)
{
    server.route("/clp/get-firmware-link", {200, "OK", linkTo(QStringLiteral("/fw/latest.bin")), 0});
    // Without the CA file the server's certificate is not accepted.
    qunsetenv("TESSEL_CA_FILE");
    Fetch f(server);
    ASSERT_TRUE(f.run());
    ASSERT_TRUE(f.failure.has_value());
    EXPECT_FALSE(f.path.has_value());
    // No request reached the server, so the key was never sent.
    EXPECT_TRUE(server.requests().isEmpty()) << "the key never went out";
}
