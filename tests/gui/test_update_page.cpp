// The program update offer on the home page, against a small HTTP server on
// 127.0.0.1 started by the test.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "app/TextRegistry.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "update/UpdatePage.h"
#include "update/VersionCheck.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Answers each GET by its path (query left out) with a status and a body.
class THttpResponder : public QObject {
public:
    // Listening on loopback port 0 makes the system pick a free port, which url() reads back. Each
    // new connection gets a read handler and is deleted once it disconnects.
    THttpResponder()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRead(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // A later call for the same path replaces the answer; the start-up test serves a new version
    // file per case this way.
    void serve(const QString &path, int status, const QByteArray &body) { m_answers.insert(path, {status, body}); }

private:
    // Collects a socket's bytes until the blank line ending the headers, then answers from the
    // request line. Any request body is not read.
    void onRead(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        // A request line like "GET /suite/TesselSuite.json?x=1 HTTP/1.1" splits on spaces. Item 1
        // is the target, and its part before '?' is the path looked up.
        const QList<QByteArray> first = buf.left(buf.indexOf("\r\n")).split(' ');
        // Cleared so later bytes on this socket would start a new request.
        buf.clear();
        const QString path = QString::fromLatin1(first.value(1)).section(QLatin1Char('?'), 0, 0);
        // Unserved paths answer 404 with a short body; the download test's failing URL relies on
        // this.
        const auto a = m_answers.value(path, {404, QByteArray("not here")});
        // Content-Length and "Connection: close" tell the client where the body ends. The socket
        // is then closed, and deleted on disconnect.
        s->write("HTTP/1.1 " + QByteArray::number(a.first) + " X\r\nConnection: close\r\nContent-Length: "
                 + QByteArray::number(a.second.size()) + "\r\n\r\n" + a.second);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QHash<QString, QPair<int, QByteArray>> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Records each path it is asked to run into the caller's list and returns true, without starting
// anything.
class TRecordingLauncher : public ISetupLauncher {
public:
    explicit TRecordingLauncher(QStringList &runs) : m_runs(runs) {}
    bool Run(const QString &path) override
    {
        m_runs << path;
        return true;
    }

private:
    // Refers to the test's own list, which must outlive the launcher.
    QStringList &m_runs;
};

// Builds the JSON version file: version, setup URL and notes in three languages. For example,
// "9999.0.0.0" gives {"version":"9999.0.0.0","url":...}. The arguments are not escaped, so they
// must hold no quotes.
QByteArray versionFile(const QString &version, const QString &setupUrl)
{
    return QStringLiteral("{\"version\":\"%1\",\"url\":\"%2\",\"info\":\"Notas\",\"infoEN\":\"Notes\","
                          "\"infoES\":\"Notas ES\"}")
        .arg(version, setupUrl)
        .toUtf8();
}

// Each test gets a fresh HTTP server, an empty serial-port list, and TESSEL_UPDATE_URL pointed at
// the server. The previous URL value is kept and restored in TearDown.
class UpdatePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        server = std::make_unique<THttpResponder>();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", "");
        before = qgetenv("TESSEL_UPDATE_URL");
        qputenv("TESSEL_UPDATE_URL", server->url(QStringLiteral("/suite/TesselSuite.json")).toLocal8Bit());
    }
    void TearDown() override
    {
        window.reset();
        qputenv("TESSEL_UPDATE_URL", before);
        qunsetenv("TESSEL_SERIAL_PORTS");
        // Tests switch language, so English is restored for the next test.
        SetCurrentLanguage(lgEnglish);
    }

    QTemporaryDir config;
    QByteArray before;
    std::unique_ptr<THttpResponder> server;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

// A newer remote version holds the start-up on the offer page; the same or an older version goes
// straight to the controller search.
TEST_F(UpdatePageTest, StartUpOffersANewerVersionOrGoesOnToTheSearch)
{
    // The running program's own version, so the "same" case matches whatever that version is.
    const QString program = TVersionCheck::GetProgramVersion();
    struct Case {
        const char *name;
        QString remote;
        bool offered;
    } cases[] = {
        {"newer", QStringLiteral("9999.0.0.0"), true},
        {"same", program, false},
        {"older", QStringLiteral("0.0.0.0"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is replaced before each new window, since the check runs on start-up.
        server->serve(QStringLiteral("/suite/TesselSuite.json"), 200,
                      versionFile(c.remote, QStringLiteral("http://127.0.0.1:9/setup.exe")));
        window = std::make_unique<TTesselSuite>();
        TTesselSuite &w = *window;
        // Each resetToDisconnected emission counts as one start of the controller search.
        QSignalSpy search(&w.link(), &TControllerConnection::resetToDisconnected);
        QSignalSpy checked(&w.versionCheck(), &TVersionCheck::finished);
        w.show();
        // Waits up to 20 s for the check's finished signal; Pump(20) then lets the window act on
        // the result.
        ASSERT_TRUE(WaitUntil([&] { return checked.count() > 0; }, 20000));
        Pump(20);
        // Same and older: exactly one search, and the image area shows tabGuardian.
        if (!c.offered) {
            EXPECT_EQ(search.count(), 1);
            EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
            window.reset();
            continue;
        }
        // The offer waits on the home page; the search has not begun.
        EXPECT_EQ(search.count(), 0);
        EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
        ASSERT_EQ(w.tabImage->currentWidget(), w.tabUpdateSuite);
        TUpdatePage &p = *w.tabUpdateSuite;
        // The setup URL from the version file is kept; nothing is downloaded in this test.
        EXPECT_EQ(p.FDownloadUrl, QStringLiteral("http://127.0.0.1:9/setup.exe"));
        // With English selected, the "infoEN" notes are shown.
        EXPECT_EQ(p.Memo1->toPlainText(), QStringLiteral("Notes"));
        EXPECT_FALSE(p.ProgressBar->isVisible());
        EXPECT_EQ(p.lblVersion->text(),
                  QStringLiteral("Current version: ") + program + QStringLiteral(" / Available version: 9999.0.0.0"));
        // The texts follow the language.
        w.SelectPortuguese();
        EXPECT_EQ(p.Text83->text(), QStringLiteral("Há uma nova versão disponível"));
        EXPECT_EQ(p.lblVersion->text(),
                  QStringLiteral("Versão atual: ") + program + QStringLiteral(" / Versão disponível: 9999.0.0.0"));
        EXPECT_EQ(p.btnAuto->text(), QStringLiteral("Atualizar Agora"));
        EXPECT_EQ(p.btnPular->text(), QStringLiteral("Atualizar Depois"));
        // "Atualizar Depois" goes on to the search for a controller.
        QTest::mouseClick(p.btnPular, Qt::LeftButton);
        // Postponing starts the search once and moves the image area to tabGuardian.
        EXPECT_EQ(search.count(), 1);
        EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
        w.SelectEnglish();
        window.reset();
    }
}

// A failed download shows an error and leaves no file or launch; a retry with a served URL writes
// the file and runs it once.
TEST_F(UpdatePageTest, UpdateNowDownloadsAndStartsTheSetupOrReportsTheError)
{
    // The page is built on its own with a text registry, outside any window.
    TTextRegistry texts;
    TUpdatePage page(texts);
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("TesselSuiteSetup.exe"));
    // The destination is in a temporary dir, so the test can check the file is absent after
    // failure and complete after success.
    page.download.setDestination(dest);
    QStringList runs, messages;
    page.launcher = std::make_unique<TRecordingLauncher>(runs);
    page.showMessageBox = [&](const QString &m) { messages << m; };
    QSignalSpy started(&page, &TUpdatePage::setupStarted);
    const QByteArray setup(100000, 's');
    server->serve(QStringLiteral("/setup.exe"), 200, setup);

    // Nothing offered: the button does nothing.
    page.btnAutoClick();
    EXPECT_FALSE(page.download.busy());

    // The first offer points at an unserved path, so the download gets a 404.
    TUpdateOffer offer{true, QStringLiteral("9.0.0.0"), server->url(QStringLiteral("/missing.exe")), QString()};
    page.ShowOffer(offer, QStringLiteral("2.0.0.0"));
    page.show();
    // Portuguese is set before the click, so the error prefix is checked in that language.
    SetCurrentLanguage(lgPortuguese);
    QTest::mouseClick(page.btnAuto, Qt::LeftButton);
    // The progress bar appears as soon as the click starts the download.
    EXPECT_TRUE(page.ProgressBar->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return !messages.isEmpty(); }, 20000));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Erro no download: "))) << messages.first().toStdString();
    EXPECT_TRUE(runs.isEmpty());
    // The failed download leaves no file at the destination.
    EXPECT_FALSE(QFile::exists(dest));
    EXPECT_TRUE(page.btnAuto->isEnabled()); // the user may try again or postpone

    // The same page with a served URL: a retry after the failure.
    offer.url = server->url(QStringLiteral("/setup.exe"));
    page.ShowOffer(offer, QStringLiteral("2.0.0.0"));
    QTest::mouseClick(page.btnAuto, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !runs.isEmpty(); }, 20000));
    // The launcher received exactly the destination path, once.
    EXPECT_EQ(runs, QStringList{dest});
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(page.ProgressBar->value(), 100);
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), setup);
    // Still only the failure's message; success adds none.
    EXPECT_EQ(messages.size(), 1);
}

// Every way out of the offer leads to the search: a language picked while it
// is shown leaves the offer up (its buttons still lead on), and opening a
// file is taken as "later".
TEST_F(UpdatePageTest, TheOfferHasNoDeadEnd)
{
    // One served file for both ways, newer than any program version.
    server->serve(QStringLiteral("/suite/TesselSuite.json"), 200,
                  versionFile(QStringLiteral("9999.0.0.0"), QStringLiteral("http://127.0.0.1:9/setup.exe")));
    for (const char *way : {"language", "open a file"}) {
        SCOPED_TRACE(way);
        window = std::make_unique<TTesselSuite>();
        TTesselSuite &w = *window;
        QSignalSpy search(&w.link(), &TControllerConnection::resetToDisconnected);
        // The open-file prompt is answered with a parameter file from the test data, so no dialog
        // appears.
        w.askOpenPath = [](const QString &) { return QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par"); };
        w.show();
        ASSERT_TRUE(WaitUntil([&] { return w.tabImage->currentWidget() == w.tabUpdateSuite; }, 20000));
        // Preferences then Layout22: the home page returns with the offer still up, and its Later
        // button then starts the search.
        if (QLatin1String(way) == QLatin1String("language")) {
            QTest::mouseClick(w.LayPrefs, Qt::LeftButton);
            QTest::mouseClick(w.Layout22, Qt::LeftButton);
            EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
            ASSERT_EQ(w.tabImage->currentWidget(), w.tabUpdateSuite);
            QTest::mouseClick(w.tabUpdateSuite->btnPular, Qt::LeftButton);
        } else {
            // Opening a file shows the parameter page and starts the search without any click on
            // the offer.
            QTest::mouseClick(w.layOpen, Qt::LeftButton);
            EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
        }
        // In both ways, exactly one search, and the link is in its Searching phase.
        EXPECT_EQ(search.count(), 1);
        EXPECT_EQ(w.link().phase(), TLinkPhase::Searching);
        w.SelectEnglish();
        window.reset();
    }
}

// A setup link over plain http to another machine is refused with a message
// and nothing is downloaded or started.
TEST_F(UpdatePageTest, ASetupLinkMustBeHttps)
{
    // The page is built alone, as in the download test.
    TTextRegistry texts;
    TUpdatePage page(texts);
    QStringList runs, messages;
    page.launcher = std::make_unique<TRecordingLauncher>(runs);
    page.showMessageBox = [&](const QString &m) { messages << m; };
    page.ShowOffer({true, QStringLiteral("9.0.0.0"), QStringLiteral("http://files.example.com/setup.exe"), QString()},
                   QStringLiteral("2.0.0.0"));
    QTest::mouseClick(page.btnAuto, Qt::LeftButton);
    // The message comes straight from the click, with no network wait, and it names https.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("https"))) << messages.first().toStdString();
    EXPECT_FALSE(page.download.busy());
    EXPECT_TRUE(runs.isEmpty());
}

// A version reply far larger than any version file offers nothing and is not
// kept in memory.
TEST_F(UpdatePageTest, AHugeVersionReplyOffersNothing)
{
    // 8 MiB of spaces: a successful status with a body no version file could be.
    server->serve(QStringLiteral("/suite/TesselSuite.json"), 200, QByteArray(8 * 1024 * 1024, ' '));
    TVersionCheck check;
    std::optional<bool> offered;
    // std::optional tells "not finished yet" apart from "finished without offer".
    QObject::connect(&check, &TVersionCheck::finished, [&](const TUpdateOffer &o) { offered = o.offered; });
    check.CheckForUpdate(QStringLiteral("1.0.0.0"), lgEnglish);
    ASSERT_TRUE(WaitUntil([&] { return offered.has_value(); }, 20000));
    EXPECT_FALSE(*offered);
}
