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

#include <QEnterEvent>
#include <QFile>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Returns an empty array when the file cannot be opened, so a missing settings file fails the byte
// comparison instead of raising an error.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each test gets its own temporary settings directory and at most one window. The window is built
// by open() and destroyed in TearDown, so no window or settings outlive a test.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // Set before any window is built, so the settings that writeConfig, open() and
        // config::ReadSetting use are looked up under this test's temporary directory.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // ports is empty here; ShellWithController fills it before calling this SetUp, which is
        // why that fixture sets ports first.
        qputenv("TESSEL_SERIAL_PORTS", ports.toLocal8Bit()); // none unless a test names one
    }
    void TearDown() override
    {
        // The window is destroyed explicitly, before the temporary directory member is removed.
        // XDG_CONFIG_HOME is not unset because the next SetUp overwrites it.
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    void writeConfig(const QByteArray &bytes)
    {
        // Must run before open(), because the window reads its settings during start-up. A failed
        // ASSERT here leaves only this helper, not the test.
        QFile f(config::ConfigFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TTesselSuite &open()
    {
        // Assigning a new window constructs it before the old one is deleted. Tests that open
        // twice therefore call window.reset() first, so two windows never coexist.
        window = std::make_unique<TTesselSuite>();
        // A fixed position gives the centring checks a known starting geometry.
        window->move(100, 80);
        window->show();
        Pump(20); // the start-up runs from the event loop
        return *window;
    }
    // The wire writes of 2200 + language the simulated controller received.
    QStringList languageWrites(const SimProcess &sim) const
    {
        // Keeps only the writes whose start is 19108 and whose first value lies in 2200..2202. The
        // values are returned as strings so that failures can print them.
        QStringList out;
        for (const QString &line : sim.recorded()) {
            // A line that is not a JSON object yields an empty object, so its start reads 0 and it
            // is skipped.
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            // An empty or missing values array makes at(0) undefined, and toInt gives 0, which
            // fails the range check.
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

// A fresh settings directory holds no file, so defaults apply: English, scale 0, 1094x720. The
// defaults are written back with CRLF line ends.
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
    // The version is expected to have exactly four dot-separated parts.
    EXPECT_EQ(w.FVersion.split(u'.').size(), 4);
    EXPECT_EQ(w.LayDown->toolTip(), QStringLiteral("Tranfer Parameters from Controller"));
}

TEST_F(ShellTest, SavedLanguageAndScaleAreApplied)
{
    // Each case writes a settings file, opens a fresh window and checks the language and size the
    // window starts with.
    struct Case {
        QByteArray file;
        int language;
        QSize size;
    };
    // In the third case both keys fall back: "Spanish" differs in case from the accepted name, and
    // Layout 7 is not one of the three scales.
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
        // Reset before the next iteration's open(), so only one window exists at a time.
        window.reset();
    }
}

TEST_F(ShellTest, ScaleKeepsTheWindowCentred)
{
    TTesselSuite &w = open();
    const QPoint centre = w.geometry().center();
    // Opens Preferences so that the scale radio buttons are the ones in use. Checking rbUIBig
    // alone resizes the window and saves the scale.
    w.LayPrefsClick();
    w.rbUIBig->setChecked(true);
    EXPECT_EQ(w.size(), QSize(1531, 1007));
    // Centred where it was, as far as the screen lets it.
    const QRect screen = w.screen()->availableGeometry();
    // The expected centre is computed the window's way: a rectangle of the new size centred on the
    // old centre, then clamped by FitOnScreen. The tolerance of 2 absorbs the integer halving of
    // odd sizes, e.g. 1531 / 2 = 765.
    const auto fitted = [&](QPoint from, QSize size) {
        return TTesselSuite::FitOnScreen(QRect(from - QPoint(size.width() / 2, size.height() / 2), size), screen).center();
    };
    EXPECT_LE((w.geometry().center() - fitted(centre, QSize(1531, 1007))).manhattanLength(), 2);
    const QPoint bigCentre = w.geometry().center();
    // Big is saved as Layout 2 and Comfortable as 1; the first-start test shows Normal as 0.
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("2"));
    w.rbUIConfortable->setChecked(true);
    EXPECT_EQ(w.size(), QSize(1367, 900));
    EXPECT_LE((w.geometry().center() - fitted(bigCentre, QSize(1367, 900))).manhattanLength(), 2);
    // The whole content scales with the window.
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("1"));
}

TEST_F(ShellTest, PreferencesPauseThePollingAndRememberWhereTheyCameFrom)
{
    TTesselSuite &w = open();
    w.ShowPage(w.TabPar);
    w.LayPrefsClick();
    EXPECT_EQ(w.tabMain->currentWidget(), w.tabPrefs);
    // While Preferences is shown, the link's Update flag is set, which is how the polling pause is
    // observed here.
    EXPECT_TRUE(w.link().Update);
    // Without this rule, a second click would record tabPrefs as the page to return to, and
    // closing Preferences would then land on Preferences.
    w.LayPrefsClick(); // a second time keeps the first page to go back to
    EXPECT_EQ(w.tabRetorno, w.TabPar);
    // Layout23 is the flag that selects lgSpanish. Clicking it also closes Preferences, clears
    // Update and returns to the recorded page.
    QTest::mouseClick(w.Layout23, Qt::LeftButton);
    EXPECT_EQ(CurrentLanguage(), lgSpanish);
    EXPECT_FALSE(w.link().Update);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    // The English value of this offset is 56, as checked at the end of the flag-button test.
    EXPECT_EQ(w.LayPrefs->stripOffset(), 112);
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Language"), QString()), QStringLiteral("spanish"));
    // Every fixed text follows the language.
    EXPECT_EQ(w.parameters->entry(QStringLiteral("rede"))->text(0), QStringLiteral("Red Eléctrica"));
    EXPECT_EQ(w.parameters->entry(QStringLiteral("TreeEa3"))->text(0), QStringLiteral("Entrada Digital 3"));
    // The expectation goes through Traduzir, so it tracks the translation table rather than a
    // fixed Spanish literal.
    EXPECT_EQ(w.laySend->toolTip(), Traduzir(QStringLiteral("Enviar Parâmetros para o Controlador")));
    // Closing Preferences by its close mark resumes polling too.
    w.LayPrefsClick();
    // Circle3 is the close mark on Preferences. It must clear Update just as a flag click does.
    QTest::mouseClick(w.Circle3, Qt::LeftButton);
    EXPECT_FALSE(w.link().Update);
    // The language is read through the free CurrentLanguage(), not through the window, so the test
    // restores English before it ends.
    QTest::mouseClick(w.Layout20, Qt::LeftButton);
}

// TESSEL_SERIAL_PORTS is empty in this fixture, so the link finds no port and stays in its search
// phase.
TEST_F(ShellTest, WithoutAControllerTheHeaderWaits)
{
    TTesselSuite &w = open();
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
    // The casts give the initializer list a single element type.
    for (QWidget *b : {static_cast<QWidget *>(w.LayMon), static_cast<QWidget *>(w.LayDown),
                       static_cast<QWidget *>(w.laySend), static_cast<QWidget *>(w.LayUpdate)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w.layOpen->isEnabled());
    EXPECT_TRUE(w.LayPrefs->isEnabled());
    EXPECT_FALSE(w.contrId->isVisible());
    EXPECT_EQ(w.link().phase(), TLinkPhase::Searching);
}

// Runs a recording SimProcess and hands its port to the window through ports. The order is needed:
// ports must be set before ShellTest::SetUp exports it.
class ShellWithController : public ShellTest {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // Subclasses append their model options to the recording option; if the simulator fails to
        // start, the test is aborted.
        ASSERT_TRUE(sim.start(sim.recordOption() + simOptions()));
        ports = sim.port();
        ShellTest::SetUp();
    }
    // Hook that ShellWithTransferSwitch overrides to pick the simulated model.
    virtual QStringList simOptions() const { return {}; }
    // Waits for orvaneFound and then for a recorded request starting at 5080. The short pump after
    // that lets the UI handle what identification queued.
    void waitIdentified()
    {
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 30000));
        // The identification's last request has reached the controller.
        ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5080")); }, 30000));
        Pump(50);
    }
    SimProcess sim;
};

TEST_F(ShellWithController, ConnectsAndShowsTheIdentity)
{
    TTesselSuite &w = open();
    waitIdentified();
    EXPECT_TRUE(w.contrId->isVisible());
    // The simulator's identity string appears both in the header and in the tree's "modulo" entry.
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
    // Identification may already have written a language value, so only writes after this baseline
    // count.
    const int before = languageWrites(sim).size();
    w.LayPrefsClick();
    QTest::mouseClick(w.Layout23, Qt::LeftButton);
    // Exactly one new write is required. On failure the message lists every write seen.
    ASSERT_TRUE(WaitUntil([&] { return languageWrites(sim).size() == before + 1; }, 30000))
        << languageWrites(sim).join(u' ').toStdString() << " before " << before;
    // Selecting Spanish must produce 2202 under the "2200 + language" rule of languageWrites.
    EXPECT_EQ(languageWrites(sim).last(), QStringLiteral("2202")) << languageWrites(sim).join(u' ').toStdString();

    // Without a link nothing is written.
    w.link().Shutdown();
    const int closed = languageWrites(sim).size();
    w.LayPrefsClick();
    QTest::mouseClick(w.Layout22, Qt::LeftButton);
    Pump(300);
    EXPECT_EQ(languageWrites(sim).size(), closed);
    EXPECT_EQ(CurrentLanguage(), lgPortuguese);
    // Layout20 restores English, because the language outlives the window.
    QTest::mouseClick(w.Layout20, Qt::LeftButton);
}

TEST_F(ShellWithController, ReadsTheParametersAndSendsAChange)
{
    TTesselSuite &w = open();
    waitIdentified();
    // Reading keeps the home page on screen while it runs and switches to TabPar only when the
    // controller store has finished loading.
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    ASSERT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 30000));
    EXPECT_TRUE(w.controller().loaded);
    EXPECT_TRUE(w.LaySave->isEnabled());
    EXPECT_FALSE(w.pbLoadPar->isVisible());

    // A change enables sending within a second; sending writes its block.
    w.controller().Parametro[60] = quint16(w.controller().Parametro[60] + 1);
    ASSERT_TRUE(WaitUntil([&] { return w.laySend->isEnabled(); }, 30000));
    QTest::mouseClick(w.laySend, Qt::LeftButton);
    // ConfirmChanges answers the confirmation dialog shown on the window's surface; without it
    // nothing is sent.
    ASSERT_TRUE(ConfirmChanges(w.surface()));
    // The send must be recorded as a request starting at 5055. laySend then turns off again once
    // no change is pending.
    ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5055")); }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return !w.laySend->isEnabled(); }, 30000));
}

TEST_F(ShellWithController, ClosingTheWindowClosesThePort)
{
    TTesselSuite &w = open();
    waitIdentified();
    w.close();
    // close() must release the serial link, not only hide the window.
    EXPECT_FALSE(w.link().Active());
}

class ShellWithTransferSwitch : public ShellWithController {
    // Starts the simulator as a TesselC, the model with the transfer-switch page.
    QStringList simOptions() const override { return {QStringLiteral("--model"), QStringLiteral("TesselC")}; }
};

TEST_F(ShellWithTransferSwitch, TheTreeFollowsTheModel)
{
    TTesselSuite &w = open();
    waitIdentified();
    // Motor and analog-input branches are hidden for this model, while treeAts, which TesselA
    // hides, is shown.
    EXPECT_TRUE(w.parameters->entry(QStringLiteral("motor"))->isHidden());
    EXPECT_TRUE(w.parameters->entry(QStringLiteral("analogIn"))->isHidden());
    EXPECT_FALSE(w.parameters->entry(QStringLiteral("treeAts"))->isHidden());
    // The enables follow within a tick of the change detection.
    EXPECT_TRUE(WaitUntil([&] { return w.parameters->entry(QStringLiteral("manut"))->isDisabled(); }, 30000));
    // telas lists the available monitoring screens as digits: 12 means Mains and Generator but no
    // Engine, as the arrow test below shows.
    EXPECT_EQ(w.telas, 12);
}

// Par5 holds a non-numeric value, so loading must fail as a whole.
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
    // These hooks replace the message box and file dialog, so the test runs without modal windows.
    w.showMessageBox = [&](const QString &m) { messages << m; };
    w.askOpenPath = [&](const QString &) { return bad; };
    // A copy of the store taken before loading proves that a failed load changes no parameter.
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

TEST_F(ShellTest, OfflineAnOpenedFileLeavesReadingOff)
{
    TTesselSuite &w = open();
    QStringList messages;
    w.showMessageBox = [&](const QString &m) { messages << m; };
    // TESSEL_TEST_DATA_DIR is a string literal joined to the file name at compile time.
    w.askOpenPath = [](const QString &) { return QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par"); };
    QTest::mouseClick(w.layOpen, Qt::LeftButton);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar);
    EXPECT_TRUE(w.LaySave->isEnabled());
    // Nothing to read from: the button does not pretend otherwise.
    EXPECT_FALSE(w.LayDown->isEnabled());
}

TEST_F(ShellWithController, SavesAndOpensParameterFiles)
{
    TTesselSuite &w = open();
    waitIdentified();
    QTest::mouseClick(w.LayDown, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return w.tabMain->currentWidget() == w.TabPar; }, 30000));

    // The name keeps what the user typed and gains ".par" unless it ends in exactly that.
    w.askSavePath = [&](const QString &) { return config.filePath(QStringLiteral("ajuste.PAR")); };
    QTest::mouseClick(w.LaySave, Qt::LeftButton);
    // "ajuste.PAR" ends in ".PAR", which is not exactly ".par", so the saved name becomes
    // "ajuste.PAR.par".
    const QString saved = config.filePath(QStringLiteral("ajuste.PAR.par"));
    const QByteArray bytes = readAll(saved);
    // The saved file opens with the HoldPar section, whose Hold0 and Hold1 identify the variant.
    ASSERT_TRUE(bytes.startsWith("[HoldPar]\r\nHold0=26625\r\nHold1=100\r\n")) << bytes.left(60).toStdString();

    // The same set from another variant opens, and the store then belongs to it.
    QByteArray other = bytes;
    // Changing only Hold1 makes the same parameters belong to another variant.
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
    // The opened variant is Hold0 shifted left 16 plus Hold1: (26625 << 16) + 101.
    EXPECT_EQ(w.controller().moduloAberto, (26625u << 16) + 101u);
    EXPECT_TRUE(w.LaySave->isEnabled());
    // Sending stays disabled after opening, so the slot is called directly below; a mouse click on
    // a disabled button would do nothing.
    EXPECT_FALSE(w.laySend->isEnabled());

    // Sending it to this controller is refused in the window's dialog, and nothing is written.
    const int writes = int(sim.recorded().filter(QStringLiteral("\"f\":16")).size());
    w.laySendClick();
    Pump(300);
    // The refusal dialog is looked up as a child of the window's surface, not as a separate
    // top-level window.
    auto *dialog = w.surface()->findChild<TNeoDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("Tessel Suite"));
    EXPECT_EQ(dialog->message(), QStringLiteral("Controller incompatible with the open file"));
    EXPECT_EQ(int(sim.recorded().filter(QStringLiteral("\"f\":16")).size()), writes);
}

TEST_F(ShellTest, HintsAndFixedTextsFollowTheLanguage)
{
    TTesselSuite &w = open();
    struct Case {
        // Pointer to the member that selects this case's language. It is called on the window at
        // the start of each case.
        void (TTesselSuite::*select)();
        const char *hints[7]; // LayPrefs, laySend, LaySave, LayDown, LayMon, layOpen, LayUpdate
        const char *items[4]; // modulo, TreeEa1, TreeSa6, EntrAn4
        const char *check;
    };
    const Case cases[] = {
        {&TTesselSuite::SelectPortuguese,
         {"Preferências", "Enviar Parâmetros para o Controlador", "Salvar Parâmetros",
          "Ler Parâmetros do Controlador", "Monitoramento do Grupo Gerador", "Abrir Arquivo de Parâmetros",
          "Atualizar firmware do controlador"},
         {"Controlador", "Entrada Auxiliar 1", "Saída Auxiliar 6", "Entrada Analógica 4"},
         "Verificando atualizações..."},
        {&TTesselSuite::SelectEnglish,
         {"Preferences", "Send Parameters to Controller", "Save Parameters", "Tranfer Parameters from Controller",
          "Generator Set Monitoring", "Open Parameter File", "Update controller firmware"},
         {"Controller", "Digital Input 1", "Digital Output 6", "Analog Input 4"},
         "Checking for updates..."},
        {&TTesselSuite::SelectSpanish,
         {"Preferencias", "Enviar Parámetros al Controlador", "Guardar Parámetros",
          "Leer parámetros del controlador", "Monitoreo del Grupo Electrógeno", "Abrir Archivo de Parámetros",
          "Actualizar el firmware del controlador"},
         {"Controlador", "Entrada Digital 1", "Salida Digital 6", "Entrada Analógica 4"},
         "Buscando actualizaciones..."},
    };
    const QWidget *buttons[] = {w.LayPrefs, w.laySend, w.LaySave, w.LayDown, w.LayMon, w.layOpen, w.LayUpdate};
    const char *items[] = {"modulo", "TreeEa1", "TreeSa6", "EntrAn4"};
    for (const Case &c : cases) {
        (w.*c.select)();
        SCOPED_TRACE(CurrentLanguage());
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(buttons[i]->toolTip().toStdString(), c.hints[i]) << buttons[i]->objectName().toStdString();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(w.parameters->entry(QLatin1String(items[i]))->text(0).toStdString(), c.items[i]);
        EXPECT_EQ(w.lblCheck->text().toStdString(), c.check);
    }
    // English is restored, because the language is read through CurrentLanguage() and outlives the
    // window.
    w.SelectEnglish();
}

// Only the case on the home page with no connected module (0) switches the image to tabGuardian;
// the other cases leave tabModel. Each flag must also return to the page Preferences was opened
// from.
TEST_F(ShellTest, FlagButtonsReturnAndShowTheWaitingScreenOnlyFromHomeWithoutAController)
{
    TTesselSuite &w = open();
    struct Case {
        QWidget *from;
        quint32 modulo;
        QWidget *expectedImage;
    };
    const Case cases[] = {
        {w.TabLogo, 0, w.tabGuardian},
        {w.TabLogo, (26625u << 16) + 100u, w.tabModel},
        {w.TabPar, 0, w.tabModel},
    };
    THeaderButton *flags[] = {w.Layout22, w.Layout23, w.Layout20};
    for (const Case &c : cases) {
        for (THeaderButton *flag : flags) {
            SCOPED_TRACE(flag->objectName().toStdString() + " from " + c.from->objectName().toStdString());
            w.ShowPage(c.from);
            // Setting tabModel first makes any switch to tabGuardian caused by the flag click
            // visible.
            w.tabImage->setCurrentWidget(w.tabModel);
            w.link().moduloConectado = c.modulo;
            w.LayPrefsClick();
            QTest::mouseClick(flag, Qt::LeftButton);
            EXPECT_EQ(w.tabMain->currentWidget(), c.from);
            EXPECT_EQ(w.tabImage->currentWidget(), c.expectedImage);
            EXPECT_FALSE(w.link().Update);
        }
    }
    // Clears the module so that later checks see no controller.
    w.link().moduloConectado = 0;
    EXPECT_EQ(CurrentLanguage(), lgEnglish);
    // Layout20 is the last flag clicked, so English and its offset of 56 remain.
    EXPECT_EQ(w.LayPrefs->stripOffset(), 56);
}

TEST_F(ShellTest, UiScaleSizesCentresAndScalesTheContent)
{
    TTesselSuite &w = open();
    auto *view = w.findChild<QGraphicsView *>();
    ASSERT_NE(view, nullptr);
    struct Case {
        double factor;
        QSize size;
    };
    // Sizes truncate the scaled design size 1094x720. For example, 1.25 gives 1367.5 and 900,
    // shown as 1367x900; 720 x 1.4 lands just under 1008 and gives 1007.
    const Case cases[] = {
        {1.25, {1367, 900}},
        {1.4, {1531, 1007}}, // single-precision 1.4 lies just below 1.4
        {0.5, {547, 360}},
        {0.49, {1094, 720}}, // below 0.5 counts as 1
        {std::numeric_limits<double>::quiet_NaN(), {1094, 720}},
        {1.0, {1094, 720}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.factor);
        w.ShowPage(w.TabPar);
        w.LayPrefsClick();
        const QRect old = w.geometry();
        // FScale is set to 2 before each call. The saved Layout is then expected to be "2"
        // whatever factor is applied.
        w.FScale = 2;
        w.ApplyUiScale(c.factor);
        Pump(5);
        EXPECT_EQ(w.size(), c.size);
        // Centred where it was, as far as the screen lets it.
        const QRect centred(QPoint(old.left() + old.width() / 2 - c.size.width() / 2,
                                   old.top() + old.height() / 2 - c.size.height() / 2), c.size);
        EXPECT_EQ(w.geometry().topLeft(),
                  TTesselSuite::FitOnScreen(centred, w.screen()->availableGeometry()).topLeft());
        EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("2"));
        EXPECT_EQ(w.tabMain->currentWidget(), w.TabPar); // back where Preferences came from
        // The design-size content fills the window at the same proportion.
        const qreal scale = std::min(c.size.width() / 1101.0, c.size.height() / 724.6);
        EXPECT_NEAR(view->transform().m11(), scale, 1e-6);
        EXPECT_NEAR(view->transform().m22(), scale, 1e-6);
        EXPECT_EQ(view->size(), c.size);
    }
}

// Layout 7 is not one of the three scales, so start-up falls back to Normal and rewrites the
// setting as "0".
TEST_F(ShellTest, OnlyTheThreeScalesAreEverWrittenAndABadValueChangesNothing)
{
    writeConfig("[Settings]\r\nLanguage=english\r\nLayout=7\r\n");
    TTesselSuite &w = open();
    EXPECT_EQ(w.FScale, 0);
    EXPECT_TRUE(w.rbUINormal->isChecked());
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("0"));

    // Read again while Normal is already checked: still written as Normal.
    config::WriteSetting(QStringLiteral("Layout"), QStringLiteral("7"));
    w.LoadLayoutSetting();
    EXPECT_EQ(w.FScale, 0);
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("0"));
    EXPECT_EQ(w.size(), QSize(1094, 720));

    config::WriteSetting(QStringLiteral("Layout"), QStringLiteral("1"));
    w.LoadLayoutSetting();
    EXPECT_EQ(w.size(), QSize(1367, 900));

    // Not a whole number: reported, and the scale stays.
    config::WriteSetting(QStringLiteral("Layout"), QStringLiteral("grande"));
    w.LoadLayoutSetting();
    EXPECT_EQ(w.FScale, 1);
    EXPECT_EQ(w.size(), QSize(1367, 900));
    EXPECT_EQ(config::ReadSetting(QStringLiteral("Layout"), QString()), QStringLiteral("grande"));
    EXPECT_NE(w.surface()->findChild<TNeoDialog *>(), nullptr);
}

// telas lists the available screens as digits: 1 Mains, 2 Generator, 3 Engine. An arrow is visible
// only when a neighbouring screen is listed. For example, 23 on view 2 shows only the right arrow,
// because screen 1 is absent.
TEST_F(ShellTest, MonitoringArrowsFollowTheModelsScreens)
{
    TTesselSuite &w = open();
    struct Case {
        int telas;
        int view;
        bool left, right;
        const char *centre;
    };
    const Case cases[] = {
        {12, 2, true, false, "Generator"},  {23, 2, false, true, "Generator"}, {123, 2, true, true, "Generator"},
        {12, 1, false, true, "Mains"},      {123, 1, false, true, "Mains"},    {3, 3, false, false, "Engine"},
        {23, 3, true, false, "Engine"},     {123, 3, true, false, "Engine"},
    };
    w.ShowPage(w.TabMon);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.telas) + " view " + std::to_string(c.view));
        w.telas = c.telas;
        w.EnterView(c.view);
        EXPECT_EQ(w.telaAtual, c.view);
        EXPECT_EQ(w.sbLeft->isVisible(), c.left);
        EXPECT_EQ(w.sbRight->isVisible(), c.right);
        EXPECT_EQ(w.lblCenter->text().toStdString(), c.centre);
        const QWidget *pages[] = {w.TabRede, w.TabGMG, w.TabMotor};
        // Views are numbered from 1, so view - 1 indexes TabRede, TabGMG and TabMotor.
        EXPECT_EQ(w.TabLeitura->currentWidget(), pages[c.view - 1]);
    }

    // The arrows move to the neighbouring screen, whose name their hints give.
    struct Step {
        int from;
        bool rightArrow;
        int to;
        const char *hint;
    };
    const Step steps[] = {{2, false, 1, "Mains"}, {3, false, 2, "Generator"}, {2, true, 3, "Engine"},
                          {1, true, 2, "Generator"}};
    // With all three screens available, every arrow tested is visible and moves one screen.
    w.telas = 123;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.from);
        w.EnterView(s.from);
        THeaderButton *arrow = s.rightArrow ? w.sbRight : w.sbLeft;
        EXPECT_EQ(arrow->toolTip().toStdString(), s.hint);
        QTest::mouseClick(arrow, Qt::LeftButton);
        EXPECT_EQ(w.telaAtual, s.to);
    }
}

TEST_F(ShellTest, TimersRunAtTheirIntervals)
{
    TTesselSuite &w = open();
    struct Case {
        const char *name;
        const QTimer *timer;
        int interval;
    };
    // Intervals are in milliseconds, read from the link, the controller store, the window and the
    // parameter tree.
    const Case cases[] = {
        {"TimerUsb", &w.link().TimerUsb, 200},       {"TimerConn", &w.link().TimerConn, 500},
        {"TimerLeitura", &w.link().TimerLeitura, 1000}, {"Timer1", &w.controller().Timer1, 1000},
        {"timerLed", &w.timerLed, 250},              {"tmrAlarmCycle", &w.tmrAlarmCycle, 2000},
        {"TimerUpdate", &w.TimerUpdate, 150},        {"TimerScroll", w.parameters->TimerScroll, 10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.timer->interval(), c.interval) << c.name;
    // At start-up only the LED timer runs; the alarm cycle, update and scroll timers stay idle
    // until used.
    EXPECT_TRUE(w.timerLed.isActive());
    for (const QTimer *idle : {static_cast<const QTimer *>(&w.tmrAlarmCycle), static_cast<const QTimer *>(&w.TimerUpdate),
                               static_cast<const QTimer *>(w.parameters->TimerScroll)})
        EXPECT_FALSE(idle->isActive());
}

// A header button is at full opacity only while hovered and not pressed; being pressed or not
// hovered gives 0.7. A close circle's margin grows from 6 to 7 while pressed, drawing it smaller.
TEST(ShellWidgets, HeaderButtonsDimAndCloseCirclesShrinkWhilePressed)
{
    EnsureGuiApp();
    THeaderButton button(QString{});
    button.resize(54, 46);
    TCloseCircle circle;
    circle.resize(28, 28);
    button.show();
    circle.show();
    const QPoint at(10, 10);
    // The same point serves as local, scene and global position; only the enter state matters
    // here.
    QEnterEvent enter(at, at, at);
    QEvent leave(QEvent::Leave);

    QApplication::sendEvent(&button, &enter);
    EXPECT_DOUBLE_EQ(button.feedbackOpacity(), 1.0);
    QTest::mousePress(&button, Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(button.feedbackOpacity(), 0.7);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, at);
    EXPECT_DOUBLE_EQ(button.feedbackOpacity(), 1.0);
    QApplication::sendEvent(&button, &leave);
    EXPECT_DOUBLE_EQ(button.feedbackOpacity(), 0.7);
    QApplication::sendEvent(&button, &enter);
    EXPECT_DOUBLE_EQ(button.feedbackOpacity(), 1.0);

    EXPECT_EQ(circle.margin(), 6);
    QTest::mousePress(&circle, Qt::LeftButton, {}, at);
    EXPECT_EQ(circle.margin(), 7);
    QTest::mouseRelease(&circle, Qt::LeftButton, {}, at);
    EXPECT_EQ(circle.margin(), 6);
}
