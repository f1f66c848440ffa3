// The window's shell: settings file, UI scale, languages, header, link states.
#include "GuiTestSupport.h"

#include "app/LoadProgress.h"
#include "app/MainWindow.h"
#include "app/NeoDialog.h"
#include "app/ShellWidgets.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "settings/ConfigFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", ports.toLocal8Bit()); // none unless a test names one
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    void writeConfig(const QByteArray &bytes)
    {
        QFile f(config::ConfigFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TTesselSuite &open()
    {
        window = std::make_unique<TTesselSuite>();
        window->move(100, 80);
        window->show();
        Pump(20); // the start-up runs from the event loop
        return *window;
    }
    // The wire writes of 2200 + language the simulated controller received.
    QStringList languageWrites(const SimProcess &sim) const
    {
        QStringList out;
        for (const QString &line : sim.recorded()) {
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            const int v = o.value(QStringLiteral("values")).toArray().at(0).toInt();
            if (o.value(QStringLiteral("start")).toInt() == 19108 && v >= 2200 && v <= 2202)
                out << QString::number(v);
        }
        return out;
    }

    QTemporaryDir config;
    QString ports;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

TEST_F(ShellTest, FirstStartWithoutSettingsIsEnglishNormalAndWritesThem)
{
    TTesselSuite &w = open();
    EXPECT_EQ(CurrentLanguage(), lgEnglish);
    EXPECT_EQ(w.FScale, 0);
    EXPECT_EQ(w.size(), QSize(1094, 720));
    EXPECT_TRUE(w.rbUINormal->isChecked());
    EXPECT_EQ(readAll(config::ConfigFilePath()), QByteArray("[Settings]\r\nLanguage=english\r\nLayout=0\r\n"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Orvane Controllers Suite"));
    EXPECT_EQ(w.txtVer->text(), QStringLiteral("Orvane Controllers Suite  V") + w.FVersion);
    EXPECT_EQ(w.FVersion.split(u'.').size(), 4);
    EXPECT_EQ(w.LayDown->toolTip(), QStringLiteral("Tranfer Parameters from Controller"));
}

TEST_F(ShellTest, SavedLanguageAndScaleAreApplied)
{
    struct Case {
        QByteArray file;
        int language;
        QSize size;
    };
    const Case cases[] = {
        {"[Settings]\r\nLanguage=spanish\r\nLayout=1\r\n", lgSpanish, {1367, 900}},
        {"[Settings]\r\nLanguage=brazilianportuguese\r\nLayout=2\r\n", lgPortuguese, {1531, 1007}},
        {"[Settings]\r\nLanguage=Spanish\r\nLayout=7\r\n", lgEnglish, {1094, 720}}, // case counts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        writeConfig(c.file);
        TTesselSuite &w = open();
        EXPECT_EQ(CurrentLanguage(), c.language);
        EXPECT_EQ(w.size(), c.size);
        window.reset();
    }
}

TEST_F(ShellTest, ScaleKeepsTheWindowCentred)
{
    TTesselSuite &w = open();
    const QPoint centre = w.geometry().center();
    w.LayPrefsClick();
    w.rbUIBig->setChecked(true);
    EXPECT_EQ(w.size(), QSize(1531, 1007));
    EXPECT_LE((w.geometry().center() - centre).manhattanLength(), 2);
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("2"));
    w.rbUIConfortable->setChecked(true);
    EXPECT_EQ(w.size(), QSize(1367, 900));
    EXPECT_LE((w.geometry().center() - centre).manhattanLength(), 2);
    // The whole content scales with the window.
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("1"));
}

TEST_F(ShellTest, PreferencesPauseThePollingAndRememberWhereTheyCameFrom)
{
    TTesselSuite &w = open();
    w.ShowPage(w.TabPar);
    w.LayPrefsClick();
    EXPECT_EQ(w.tabMain->currentWidget(), w.tabPrefs);
    EXPECT_TRUE(w.link().Update);
    w.LayPrefsClick(); // a second time keeps the first page to go back to
    EXPECT_EQ(w.tabRetorno, w.TabPar);
    QTest::mouseClick(w.Layout23, Qt::LeftButton);
    EXPECT_EQ(CurrentLanguage(), lgSpanish);
    EXPECT_FALSE(w.link().Update);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    EXPECT_EQ(w.LayPrefs->stripOffset(), 112);
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Language"), QString()), QStringLiteral("spanish"));
    // Every fixed text follows the language.
    EXPECT_EQ(w.parameters->entry(QStringLiteral("rede"))->text(0), QStringLiteral("Red Eléctrica"));
    EXPECT_EQ(w.parameters->entry(QStringLiteral("TreeEa3"))->text(0), QStringLiteral("Entrada Digital 3"));
    EXPECT_EQ(w.laySend->toolTip(), Traduzir(QStringLiteral("Enviar Parâmetros para o Controlador")));
    // Closing Preferences by its close mark resumes polling too.
    w.LayPrefsClick();
    QTest::mouseClick(w.Circle3, Qt::LeftButton);
    EXPECT_FALSE(w.link().Update);
    QTest::mouseClick(w.Layout20, Qt::LeftButton);
}

TEST_F(ShellTest, WithoutAControllerTheHeaderWaits)
{
    TTesselSuite &w = open();
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
    for (QWidget *b : {static_cast<QWidget *>(w.LayMon), static_cast<QWidget *>(w.LayDown),
                       static_cast<QWidget *>(w.laySend), static_cast<QWidget *>(w.LayUpdate)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.layOpen->isEnabled());
    EXPECT_TRUE(w.LayPrefs->isEnabled());
    EXPECT_FALSE(w.contrId->isVisible());
    EXPECT_EQ(w.link().phase(), TLinkPhase::Searching);
}

class ShellWithController : public ShellTest {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        ASSERT_TRUE(sim.start(sim.recordOption() + simOptions()));
        ports = sim.port();
        ShellTest::SetUp();
    }
    virtual QStringList simOptions() const { return {}; }
    void waitIdentified()
    {
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 8000));
        // The identification's last request has reached the controller.
        ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5080")); }, 3000));
        Pump(50);
    }
    SimProcess sim;
};

TEST_F(ShellWithController, ConnectsAndShowsTheIdentity)
{
    TTesselSuite &w = open();
    waitIdentified();
    EXPECT_TRUE(w.contrId->isVisible());
    EXPECT_EQ(w.header1->text(), QStringLiteral("TesselA100-240115-00042"));
    EXPECT_EQ(w.parameters->entry(QStringLiteral("modulo"))->text(0), QStringLiteral("TesselA100-240115-00042"));
    EXPECT_EQ(w.tabImage->currentWidget(), w.tabModel);
    EXPECT_TRUE(w.LayDown->isEnabled());
    EXPECT_TRUE(w.LayMon->isEnabled());
    EXPECT_FALSE(w.laySend->isEnabled());
    // TesselA: the fourth analog input exists, the remote command page does not.
    EXPECT_FALSE(w.parameters->entry(QStringLiteral("EntrAn4"))->isHidden());
    EXPECT_TRUE(w.parameters->entry(QStringLiteral("treeAts"))->isHidden());
}

TEST_F(ShellWithController, LanguageChangesAreToldToALinkedControllerOnly)
{
    TTesselSuite &w = open();
    waitIdentified();
    const int before = languageWrites(sim).size();
    w.LayPrefsClick();
    QTest::mouseClick(w.Layout23, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return languageWrites(sim).size() == before + 1; }, 3000))
        << languageWrites(sim).join(u' ').toStdString() << " before " << before;
    EXPECT_EQ(languageWrites(sim).last(), QStringLiteral("2202")) << languageWrites(sim).join(u' ').toStdString();

    // Without a link nothing is written.
    w.link().Shutdown();
    const int closed = languageWrites(sim).size();
    w.LayPrefsClick();
    QTest::mouseClick(w.Layout22, Qt::LeftButton);
    Pump(300);
    EXPECT_EQ(languageWrites(sim).size(), closed);
    EXPECT_EQ(CurrentLanguage(), lgPortuguese);
    QTest::mouseClick(w.Layout20, Qt::LeftButton);
}

TEST_F(ShellWithController, ReadsTheParametersAndSendsAChange)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    ASSERT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 8000));
    EXPECT_TRUE(w.controller().loaded);
    EXPECT_TRUE(w.LaySave->isEnabled());
    EXPECT_FALSE(w.pbLoadPar->isVisible());

    // A change enables sending within a second; sending writes its block.
    w.controller().Parametro[60] = quint16(w.controller().Parametro[60] + 1);
    ASSERT_TRUE(WaitUntil([&] { return w.laySend->isEnabled(); }, 2500));
    QTest::mouseClick(w.laySend, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5055")); }, 3000));
    ASSERT_TRUE(WaitUntil([&] { return !w.laySend->isEnabled(); }, 2500));
}

TEST_F(ShellWithController, ClosingTheWindowClosesThePort)
{
    TTesselSuite &w = open();
    waitIdentified();
    w.close();
    EXPECT_FALSE(w.link().Active());
}

class ShellWithTransferSwitch : public ShellWithController {
    QStringList simOptions() const override { return {QStringLiteral("--model"), QStringLiteral("TesselC")}; }
};

TEST_F(ShellWithTransferSwitch, TheTreeFollowsTheModel)
{
    TTesselSuite &w = open();
    waitIdentified();
    EXPECT_TRUE(w.parameters->entry(QStringLiteral("motor"))->isHidden());
    EXPECT_TRUE(w.parameters->entry(QStringLiteral("analogIn"))->isHidden());
    EXPECT_FALSE(w.parameters->entry(QStringLiteral("treeAts"))->isHidden());
    // The enables follow within a tick of the change detection.
    EXPECT_TRUE(WaitUntil([&] { return w.parameters->entry(QStringLiteral("manut"))->isDisabled(); }, 2500));
    EXPECT_EQ(w.telas, 12);
}

TEST_F(ShellTest, ABadParameterFileIsRefusedWithAMessage)
{
    TTesselSuite &w = open();
    const QString bad = config.filePath(QStringLiteral("bad.par"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[HoldPar]\r\nHold0=26625\r\nHold13=60000\r\n[Parametros]\r\nPar5=seventy\r\n");
    }
    QStringList messages;
    w.showMessageBox = [&](const QString &m) { messages << m; };
    w.askOpenPath = [&](const QString &) { return bad; };
    const auto before = w.controller().Parametro;
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error loading file"))) << messages[0].toStdString();
    EXPECT_EQ(w.controller().Parametro, before);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);

    // A cancelled dialog does nothing at all.
    w.askOpenPath = [](const QString &) { return QString(); };
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(ShellWithController, SavesAndOpensParameterFiles)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 8000));

    // The name keeps what the user typed and gains ".par" unless it ends in exactly that.
    w.askSavePath = [&](const QString &) { return config.filePath(QStringLiteral("ajuste.PAR")); };
    QTest::mouseClick(w.LaySave, Qt::LeftButton);
    const QString saved = config.filePath(QStringLiteral("ajuste.PAR.par"));
    const QByteArray bytes = readAll(saved);
    ASSERT_TRUE(bytes.startsWith("[HoldPar]\r\nHold0=26625\r\nHold1=100\r\n")) << bytes.left(60).toStdString();

    // The same set from another variant opens, and the store then belongs to it.
    QByteArray other = bytes;
    other.replace("Hold1=100\r\n", "Hold1=101\r\n");
    const QString otherPath = config.filePath(QStringLiteral("other.par"));
    {
        QFile f(otherPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(other);
    }
    w.ShowPage(w.TabLogo);
    w.askOpenPath = [&](const QString &) { return otherPath; };
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    EXPECT_EQ(w.controller().moduloAberto, (26625u << 16) + 101u);
    EXPECT_TRUE(w.LaySave->isEnabled());
    EXPECT_FALSE(w.laySend->isEnabled());

    // Sending it to this controller is refused in the window's dialog, and nothing is written.
    const int writes = int(sim.recorded().filter(QStringLiteral("\"f\":16")).size());
    w.laySendClick();
    Pump(300);
    auto *dialog = w.surface()->findChild<TNeoDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Tessel Suite"));
    EXPECT_EQ(dialog->message(), QStringLiteral("Controller incompatible with the open file"));
    EXPECT_EQ(int(sim.recorded().filter(QStringLiteral("\"f\":16")).size()), writes);
}
