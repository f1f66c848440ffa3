// The suite's version check and setup download against a small HTTP server
// on 127.0.0.1 started by the test.
#include "TestSupport.h"

#include "update/VersionCheck.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers each GET by its path (without the query): a status and a body, or
// silence for a path marked slow. Records the targets asked for.
class THttpResponder : public QObject {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };

    THttpResponder()
    {
        // Port 0 lets the system pick a free port. url() reads the chosen port back through
        // serverPort.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // The socket is the context object, so this connection ends when deleteLater
                // removes the socket after it disconnects.
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void serve(const QString &path, Answer answer) { m_answers.insert(path, answer); }
    QStringList targets;

private:
    // Data builds up for each socket until the blank line that ends the headers arrives. Only the
    // request line is then used; any body is ignored.
    void onRead(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        buf.clear();
        const QString target = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        targets << target;
        // The answer is looked up by path with the query removed, while targets keeps the full
        // target with the query. For /a?t=1 the lookup uses /a.
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        // A path with no answer set gets 404 "not here".
        const Answer a = m_answers.value(path, Answer{404, "not here", false});
        // A silent answer sends nothing and leaves the connection open, so the client's time-out
        // is what ends the exchange.
        if (a.silent)
            return;
        // Content-Length together with Connection: close lets the client know the body is
        // complete.
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " X\r\n";
        reply += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

const char *kPath = "/suite/TesselSuite.json";

// The version notes are in JSON. The setup url points at port 1 and is never downloaded in these
// tests. Passing withSpanish = false drops infoES.
QByteArray versionFile(const char *version, bool withSpanish = true)
{
    QByteArray b = QByteArray("{\"version\":\"") + version
                   + "\",\"url\":\"http://127.0.0.1:1/setup.exe\",\"info\":\"Notas\",\"infoEN\":\"Notes\"";
    if (withSpanish)
        b += ",\"infoES\":\"Notas ES\"";
    return b + "}";
}

class VersionCheckTest : public ::testing::Test {
protected:
    // The application comes first: the server's socket needs its event loop.
    void SetUp() override
    {
        EnsureTestApp();
        server = std::make_unique<THttpResponder>();
    }

    // Runs one check against the responder; returns the one answer.
    TUpdateOffer check(const QString &current, int language, int timeoutMs = 3000)
    {
        // Each check uses a new TVersionCheck pointed at the responder, and each of its two
        // time-outs gets half of timeoutMs.
        TVersionCheck c;
        c.setUrl(server->url(QLatin1String(kPath)));
        c.setTimeouts(timeoutMs / 2, timeoutMs / 2);
        QSignalSpy spy(&c, &TVersionCheck::finished);
        c.CheckForUpdate(current, language);
        EXPECT_TRUE(WaitUntil([&] { return spy.count() > 0; }, 20000));
        // Pumping the events a little longer lets a second finished signal show up, so the count
        // test below can catch it.
        Pump(20);
        EXPECT_EQ(spy.count(), 1);
        // If no signal arrived, a default TUpdateOffer is returned so that the callers'
        // expectations fail instead of crashing.
        return spy.isEmpty() ? TUpdateOffer{} : spy.first().first().value<TUpdateOffer>();
    }

    std::unique_ptr<THttpResponder> server;
};

} // namespace


TEST(VersionCompare, NumbersCountNotCharacters)
{
    struct Case {
        const char *remote, *current;
        bool newer;
    } cases[] = {
        {"2.0.9.0", "2.0.9.0", false},  {"2.1.0.0", "2.0.9.9", true},   {"2.0.10.0", "2.0.9.0", true},
        {"2.0.9.0", "2.0.10.0", false}, {"10.0.0.0", "9.9.9.9", true},  {"2.0.0.1", "2.0.0.0", true},
        {"1.9.9.9", "2.0.0.0", false},  {"2.0.0", "1.0.0.0", false},    {"2.0.0.0.1", "1.0.0.0", false},
        {"v3.0.0.0", "1.0.0.0", false}, {"3.0.0.-1", "1.0.0.0", false}, {"", "1.0.0.0", false},
        {"3.0.0.0", "garbage", false},  {" 2.0.0.1 ", "2.0.0.0", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TVersionCheck::IsNewer(QLatin1String(c.remote), QLatin1String(c.current)), c.newer)
            << c.remote << " vs " << c.current;
}

TEST(VersionCheckParts, TimeQueryAndProgramVersion)
{
    const QDateTime t(QDate(2024, 3, 7), QTime(9, 5, 2));
    // The stamp uses the yyyyMMddhhmmss form. It is joined with ? when the URL has no query yet,
    // and with & when it already has one.
    EXPECT_EQ(TVersionCheck::WithTimeQuery(QStringLiteral("http://h/a.exe"), t),
              QStringLiteral("http://h/a.exe?t=20240307090502"));
    EXPECT_EQ(TVersionCheck::WithTimeQuery(QStringLiteral("http://h/a.exe?k=1"), t),
              QStringLiteral("http://h/a.exe?k=1&t=20240307090502"));
    quint32 v[4];
    EXPECT_TRUE(TVersionCheck::ParseVersion(TVersionCheck::GetProgramVersion(), v));
    EXPECT_TRUE(TVersionCheck::DefaultUrl().endsWith(QLatin1String("/suite/TesselSuite.json")));
}

TEST(VersionCheckParts, TheEnvironmentNamesTheServer)
{
    // The variable's earlier value is saved and put back afterwards. If it was empty before, it is
    // left unset.
    const QByteArray before = qgetenv("TESSEL_UPDATE_URL");
    qputenv("TESSEL_UPDATE_URL", "http://127.0.0.1:9/x.json");
    EXPECT_EQ(TVersionCheck::VersionFileUrl(), QStringLiteral("http://127.0.0.1:9/x.json"));
    qunsetenv("TESSEL_UPDATE_URL");
    EXPECT_EQ(TVersionCheck::VersionFileUrl(), TVersionCheck::DefaultUrl());
    if (!before.isEmpty())
        qputenv("TESSEL_UPDATE_URL", before);
}

TEST(VersionCheckParts, VersionFileContents)
{
    struct Case {
        const char *body;
        int language;
        bool offered;
        const char *info;
    } cases[] = {
        {"{\"version\":\"2.1.0.0\",\"url\":\"https://h/s.exe\",\"info\":\"pt\",\"infoEN\":\"en\",\"infoES\":\"es\"}", 0,
         true, "pt"},
        {"{\"version\":\"2.1.0.0\",\"url\":\"https://h/s.exe\",\"info\":\"pt\",\"infoEN\":\"en\",\"infoES\":\"es\"}", 1,
         true, "en"},
        {"{\"version\":\"2.1.0.0\",\"url\":\"https://h/s.exe\",\"info\":\"pt\",\"infoEN\":\"en\",\"infoES\":\"es\"}", 2,
         true, "es"},
        // Notes missing for the language in use: nothing offered.
        {"{\"version\":\"2.1.0.0\",\"url\":\"https://h/s.exe\",\"info\":\"pt\",\"infoEN\":\"en\"}", 2, false, ""},
        {"{\"version\":\"2.1.0.0\",\"info\":\"pt\",\"infoEN\":\"en\",\"infoES\":\"es\"}", 1, false, ""},
        {"{\"version\":2,\"url\":\"https://h/s.exe\",\"infoEN\":\"en\"}", 1, false, ""},
        {"{\"version\":\"2.1.0.0\",\"url\":\"file:///etc/passwd\",\"infoEN\":\"en\"}", 1, false, ""},
        {"[\"2.1.0.0\"]", 1, false, ""},
        {"{\"version\":", 1, false, ""},
        {"", 1, false, ""},
    };
    for (const Case &c : cases) {
        const TUpdateOffer o =
            TVersionCheck::ParseVersionFile(QByteArray(c.body), c.language, QStringLiteral("2.0.9.9"));
        EXPECT_EQ(o.offered, c.offered) << c.body;
        EXPECT_EQ(o.info, QString::fromUtf8(c.info)) << c.body;
    }
}

TEST_F(VersionCheckTest, ServedAnswers)
{
    struct Case {
        const char *name;
        int status;
        QByteArray body;
        bool offered;
    } cases[] = {
        {"newer", 200, versionFile("2.1.0.0"), true},
        {"same", 200, versionFile("2.0.9.9"), false},
        {"older", 200, versionFile("2.0.9.8"), false},
        {"malformed", 200, "{not json", false},
        {"not found", 404, versionFile("9.0.0.0"), false},
        {"server error", 500, versionFile("9.0.0.0"), false},
    };
    for (const Case &c : cases) {
        server->serve(QLatin1String(kPath), {c.status, c.body, false});
        const TUpdateOffer o = check(QStringLiteral("2.0.9.9"), 1);
        EXPECT_EQ(o.offered, c.offered) << c.name;
        if (c.offered) {
            EXPECT_EQ(o.version, QStringLiteral("2.1.0.0"));
            EXPECT_EQ(o.url, QStringLiteral("http://127.0.0.1:1/setup.exe"));
            EXPECT_EQ(o.info, QStringLiteral("Notes"));
        }
    }
    // Every request carried the time query that keeps caches out.
    ASSERT_EQ(server->targets.size(), 6);
    for (const QString &t : server->targets)
        EXPECT_TRUE(t.startsWith(QLatin1String(kPath) + QStringLiteral("?t="))) << t.toStdString();
}

TEST_F(VersionCheckTest, ASilentServerIsGivenUp)
{
    server->serve(QLatin1String(kPath), {200, QByteArray(), true});
    // 400 ms splits into 200 ms per time-out. The silent server must still lead to exactly one
    // finished signal, with no offer.
    EXPECT_FALSE(check(QStringLiteral("2.0.9.9"), 1, 400).offered);
    EXPECT_EQ(server->targets.size(), 1); // asked, and given up on by the time-out
}

TEST_F(VersionCheckTest, NoServerMeansNothingNewer)
{
    // Each case uses an unreachable port, an invalid URL or an empty URL, and each must still end
    // in a finished signal with no offer.
    for (const char *url : {"http://127.0.0.1:9/suite/TesselSuite.json", "not an address", ""}) {
        TVersionCheck c;
        c.setUrl(QLatin1String(url));
        QSignalSpy spy(&c, &TVersionCheck::finished);
        c.CheckForUpdate(QStringLiteral("1.0.0.0"), 0);
        EXPECT_TRUE(WaitUntil([&] { return spy.count() > 0; }, 20000)) << url;
        EXPECT_FALSE(spy.value(0).value(0).value<TUpdateOffer>().offered) << url;
    }
}

TEST_F(VersionCheckTest, SetupDownloadSavesOnlyACompleteSuccess)
{
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("TesselSuiteSetup.exe"));
    // 200000 bytes is enough that the download should report progress more than once.
    QByteArray setup(200000, 'x');
    server->serve(QStringLiteral("/setup.exe"), {200, setup, false});
    server->serve(QStringLiteral("/missing.exe"), {404, "error page", false});

    // An old file is overwritten by a good download.
    {
        QFile old(dest);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    TSetupDownload d;
    d.setDestination(dest);
    QSignalSpy ok(&d, &TSetupDownload::succeeded), bad(&d, &TSetupDownload::failed),
        progress(&d, &TSetupDownload::progress);
    // The target must end up as /setup.exe?k=1&t=…, which is checked below: the time query is
    // added to the query that is already there.
    ASSERT_TRUE(d.start(server->url(QStringLiteral("/setup.exe?k=1"))));
    ASSERT_TRUE(WaitUntil([&] { return ok.count() + bad.count() > 0; }, 20000));
    ASSERT_EQ(ok.count(), 1) << (bad.isEmpty() ? "" : bad.first().first().toString().toStdString());
    // The succeeded signal carries the destination path, and the file there now holds the
    // downloaded bytes in place of "old".
    EXPECT_EQ(ok.first().first().toString(), dest);
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), setup);
    f.close();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().first().toInt(), 100);
    EXPECT_TRUE(server->targets.last().startsWith(QStringLiteral("/setup.exe?k=1&t=")));

    // An error page is reported, and the file already there is left alone.
    ASSERT_TRUE(d.start(server->url(QStringLiteral("/missing.exe"))));
    ASSERT_TRUE(WaitUntil([&] { return bad.count() > 0; }, 20000));
    EXPECT_EQ(ok.count(), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // After the 404 the file still holds the earlier download, so an error page never replaces it.
    EXPECT_EQ(f.readAll(), setup);

    // No server at all: reported too.
    ASSERT_TRUE(d.start(QStringLiteral("http://127.0.0.1:9/setup.exe")));
    // The second failure is waited for, since the first came from the 404.
    ASSERT_TRUE(WaitUntil([&] { return bad.count() > 1; }, 20000));
    EXPECT_EQ(ok.count(), 1);
}
