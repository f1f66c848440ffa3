// The window keeps the user's work: unsent edits are asked about, a link
// drop keeps them for the same controller, a file opened during a read stays
// the file, incomplete files are named, and every write says how it went.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "i18n/Translation.h"
#include "app/NeoDialog.h"
#include "app/Note.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/ParameterFile.h"

#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class StoreWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    void startWindow(const QStringList &simOptions = {})
    {
        ASSERT_TRUE(sim.startAt(sim.recordOption() + simOptions, dir.filePath(QStringLiteral("ttyUSB0"))))
            << sim.error().toStdString();
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        window = std::make_unique<TTesselSuite>();
        window->showMessageBox = [this](const QString &m) { messages << m; };
        window->askSavePath = [this](const QString &) { return savePath; };
        window->askOpenPath = [this](const QString &) {
            ++opensAsked;
            return openPath;
        };
        window->show();
        ASSERT_TRUE(WaitUntil([&] { return window->link().orvaneFound; }, 15000));
    }
    void readParameters()
    {
        QTest::mouseClick(window->LayDown, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return window->tabMain->currentWidget() == window->TabPar &&
                                           window->controller().storeSource == TStoreSource::Controller; },
                              20000));
    }
    // A read of the simulated controller and one unsent edit (parameter 60).
    quint16 readAndEdit()
    {
        startWindow();
        if (HasFatalFailure())
            return 0;
        readParameters();
        if (HasFatalFailure())
            return 0;
        TController &c = window->controller();
        const quint16 edited = c.Parametro[60] + 1;
        c.SetParametro(60, edited);
        return edited;
    }
    // The question or message on screen, the newest first.
    TNeoDialog *dialog() const
    {
        const QList<TNeoDialog *> all = window->surface()->findChildren<TNeoDialog *>();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if ((*it)->isVisible())
                return *it;
        return nullptr;
    }
    void choose(int button)
    {
        TNeoDialog *d = dialog();
        ASSERT_NE(d, nullptr);
        ASSERT_LT(button, d->buttons().size());
        QTest::mouseClick(d->buttons().at(button), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QString noteText() const
    {
        TNote *n = TNote::Current(window->surface());
        return n ? n->text() : QString();
    }
    QStringList writes() const
    {
        QStringList out;
        for (const QString &line : sim.recorded())
            if (line.contains(QStringLiteral("\"f\":16")) || line.contains(QStringLiteral("\"f\":6")))
                out << line;
        return out;
    }

    QTemporaryDir dir;
    QTemporaryDir config;
    SimProcess sim;
    std::unique_ptr<TTesselSuite> window;
    QStringList messages;
    QString savePath;
    QString openPath;
    int opensAsked = 0;
};

TEST_F(StoreWindow, UnsentEditsAreAskedAboutBeforeCloseReadOrOpen)
{
    startWindow();
    readParameters();
    TController &c = window->controller();
    const quint16 original = c.Parametro[60];
    c.SetParametro(60, original + 1);

    // Closing: cancel keeps the window and the edit.
    window->close();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->buttons().size(), 3);
    choose(2);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(c.Parametro[60], original + 1);

    // Open: save first (the file holds the edit), then the file dialog.
    savePath = dir.filePath(QStringLiteral("edits"));
    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    choose(0);
    EXPECT_EQ(opensAsked, 1);
    TParameterFileData saved;
    ASSERT_TRUE(ReadParameterFile(savePath + QStringLiteral(".par"), saved, nullptr));
    EXPECT_EQ(saved.Parametro[60], original + 1);
    EXPECT_TRUE(noteText().contains(QStringLiteral("edits.par"))) << noteText().toStdString();

    // Read: nothing asked once saved; after a new edit, discard reads again.
    c.SetParametro(61, c.Parametro[61] + 1);
    QTest::mouseClick(window->LayDown, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    choose(1);
    ASSERT_TRUE(WaitUntil([&] { return !c.reading() && c.loaded && !c.HasUnsavedChanges(); }, 20000));
    EXPECT_EQ(c.Parametro[60], original);

    // Nothing unsent: closing asks nothing.
    window->close();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(window->isVisible());
}

// A bumped cable: the controller goes silent for a few seconds and answers
// again; the pages and the edit come back and Send sends it.
TEST_F(StoreWindow, ALinkDropKeepsTheEditsForTheSameController)
{
    const quint16 edited = readAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    TController &c = window->controller();
    sim.signal(SIGUSR1); // silent
    ASSERT_TRUE(WaitUntil([&] { return !window->link().orvaneFound; }, 15000));
    ASSERT_TRUE(WaitUntil([&] { return window->lblStatus->text().contains(Traduzir(QStringLiteral("Conexão com o controlador perdida."))); }, 30000));
    sim.signal(SIGUSR1); // back
    ASSERT_TRUE(WaitUntil([&] { return window->tabMain->currentWidget() == window->TabPar && c.moduloAberto != 0; }, 20000));
    EXPECT_EQ(c.Parametro[60], edited);
    ASSERT_TRUE(WaitUntil([&] { return window->laySend->isEnabled(); }, 30000));
    QTest::mouseClick(window->laySend, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !c.HasUnsavedChanges(); }, 10000));
    EXPECT_TRUE(writes().join(u'\n').contains(QStringLiteral("\"start\":5055"))) << writes().join(u'\n').toStdString();
    ASSERT_TRUE(WaitUntil([&] { return !noteText().isEmpty(); }, 30000));
}

// Another controller answers on the same port: the edits are offered for a
// file and never sent to it.
TEST_F(StoreWindow, AnotherControllerAfterADropAsksToSaveTheEdits)
{
    const quint16 edited = readAndEdit();
    ASSERT_FALSE(HasFatalFailure());
    TController &c = window->controller();
    const quint16 variantBefore = c.Hold[1];
    sim.stop();
    ASSERT_TRUE(WaitUntil([&] { return !window->link().orvaneFound; }, 15000));
    SimProcess other;
    ASSERT_TRUE(other.startAt(other.recordOption() + QStringList{QStringLiteral("--variant"), QString::number(variantBefore + 1)},
                              dir.filePath(QStringLiteral("ttyUSB0"))));
    ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }, 20000));
    savePath = dir.filePath(QStringLiteral("kept"));
    choose(0);
    TParameterFileData saved;
    ASSERT_TRUE(ReadParameterFile(savePath + QStringLiteral(".par"), saved, nullptr));
    EXPECT_EQ(saved.Parametro[60], edited);
    EXPECT_EQ(saved.Hold[1], variantBefore);
    EXPECT_FALSE(c.SendAll());
    for (const QString &line : other.recorded())
        EXPECT_FALSE(line.contains(QStringLiteral("\"f\":16"))) << line.toStdString();
}

// A slow controller: the file chosen while its read runs is what the pages
// show, what the header names and what Send would write (here: nothing, it
// is another model's).
TEST_F(StoreWindow, AFileOpenedDuringAReadStaysTheFile)
{
    startWindow({QStringLiteral("--delay-ms"), QStringLiteral("100")});
    TController &c = window->controller();
    openPath = QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par");
    QTest::mouseClick(window->LayDown, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5001")); }, 10000));
    ASSERT_TRUE(c.reading());
    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    EXPECT_EQ(c.storeSource, TStoreSource::File);
    // Whatever replies were still on their way change nothing: once a
    // heartbeat went out after the open, they have all come in.
    EXPECT_FALSE(c.reading());
    const qsizetype before = sim.recorded().size();
    ASSERT_TRUE(WaitUntil([&] { return sim.recorded().mid(before).join(u'\n').contains(QStringLiteral("19108")); },
                          15000));
    EXPECT_EQ(c.storeSource, TStoreSource::File);
    EXPECT_EQ(c.Parametro[71], 213);
    EXPECT_EQ(c.maxVal[140], 1140);
    EXPECT_TRUE(window->header1->text().contains(QStringLiteral("parameters.par"))) << window->header1->text().toStdString();
    EXPECT_FALSE(c.SendAll());
    ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }, 30000));
    EXPECT_TRUE(writes().filter(QStringLiteral("\"f\":16")).isEmpty());
}

TEST_F(StoreWindow, AFileCutShortIsOpenedOnlyAfterAWarningNamingWhatIsMissing)
{
    startWindow();
    QFile in(QStringLiteral(TESSEL_TEST_DATA_DIR "/parameters.par"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    openPath = dir.filePath(QStringLiteral("cut.par"));
    QFile out(openPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(whole.left(whole.indexOf("par70=")));
    out.close();
    TController &c = window->controller();

    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->message().contains(QStringLiteral("[Parametros] par70..par140"))) << dialog()->message().toStdString();
    choose(1); // cancel
    EXPECT_EQ(c.storeSource, TStoreSource::None);
    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    choose(0); // open anyway
    EXPECT_EQ(c.storeSource, TStoreSource::File);
    EXPECT_EQ(c.Parametro[69], 207);
    EXPECT_EQ(c.Parametro[70], 0);
}

TEST_F(StoreWindow, TheRunningHoursAreReadBeforeTheyCanBeChanged)
{
    startWindow({QStringLiteral("--delay-ms"), QStringLiteral("30")});
    readParameters();
    TParameterScreen &screen = *window->parameters;
    window->controller().RevealManufacturers();
    screen.OpenEntry(QStringLiteral("Fabricantes"));
    auto *hours = window->surface()->findChild<QSpinBox *>(QStringLiteral("numHoras"));
    auto *change = window->surface()->findChild<QPushButton *>(QStringLiteral("Button22"));
    ASSERT_NE(hours, nullptr);
    ASSERT_NE(change, nullptr);
    EXPECT_FALSE(change->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return change->isEnabled(); }, 10000));
    EXPECT_GT(hours->value(), 0);
    const int shown = hours->value();
    QTest::mouseClick(change, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !noteText().isEmpty(); }, 10000));
    const QStringList hourWrites = writes().filter(QStringLiteral("37541"));
    ASSERT_EQ(hourWrites.size(), 1) << writes().join(u'\n').toStdString();
    EXPECT_TRUE(hourWrites.first().contains(QStringLiteral("[%1]").arg(shown))) << hourWrites.first().toStdString();
}

// Parameters sent: a note; a block the controller refuses: the message dialog.
TEST_F(StoreWindow, SendingTellsHowItWent)
{
    startWindow({QStringLiteral("--reject"), QStringLiteral("5105")});
    readParameters();
    TController &c = window->controller();
    c.SetParametro(60, c.Parametro[60] + 1);
    ASSERT_TRUE(WaitUntil([&] { return window->laySend->isEnabled(); }, 30000));
    QTest::mouseClick(window->laySend, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !noteText().isEmpty(); }, 10000));
    EXPECT_EQ(noteText(), Traduzir(QStringLiteral("Parâmetros enviados ao controlador.")));
    c.SetParametro(110, c.Parametro[110] + 1);
    ASSERT_TRUE(WaitUntil([&] { return window->laySend->isEnabled(); }, 30000));
    QTest::mouseClick(window->laySend, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }, 10000));
    EXPECT_TRUE(dialog()->message().startsWith(Traduzir(QStringLiteral("Falha ao enviar parâmetros ao controlador."))));
}

} // namespace
