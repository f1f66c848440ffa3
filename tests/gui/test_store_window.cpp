// The window keeps the user's work: unsent edits are asked about, a link
// drop keeps them for the same controller, a file opened during a read stays
// the file, incomplete files are named, and every write says how it went.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "catalogue/Catalogue.h"
#include "widgets/ParamFrame.h"
#include "app/ShellWidgets.h"
#include "i18n/Translation.h"
#include "app/NeoDialog.h"
#include "app/Note.h"
#include "link/ControllerConnection.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"
#include "registers/ParameterFile.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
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
    // Another value for word k inside its limits.
    static quint16 otherValue(const TController &c, int k)
    {
        return c.Parametro[k] > c.minVal[k] ? c.Parametro[k] - 1 : c.Parametro[k] + 1;
    }
    // Once a request the link sends later than now is in, whatever was sent before it is recorded.
    void waitForLaterTraffic()
    {
        const qsizetype before = sim.recorded().size();
        ASSERT_TRUE(WaitUntil([&] { return sim.recorded().size() > before + 1; }, 30000));
    }
    static QStringList column(const QTreeWidget *table, int c)
    {
        QStringList out;
        for (int i = 0; i < table->topLevelItemCount(); ++i)
            out << table->topLevelItem(i)->text(c);
        return out;
    }
    // What went to the controller's parameters (not its periodic commands).
    QStringList parameterWrites() const
    {
        QStringList out;
        for (const QString &line : writes())
            if (!line.contains(QStringLiteral("\"start\":19108")))
                out << line;
        return out;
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
    ASSERT_TRUE(ConfirmChanges(window->surface()));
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
    ASSERT_TRUE(ConfirmChanges(window->surface()));
    ASSERT_TRUE(WaitUntil([&] { return !noteText().isEmpty(); }, 10000));
    EXPECT_EQ(noteText(), Traduzir(QStringLiteral("Parâmetros enviados ao controlador.")));
    c.SetParametro(110, c.Parametro[110] + 1);
    ASSERT_TRUE(WaitUntil([&] { return window->laySend->isEnabled(); }, 30000));
    QTest::mouseClick(window->laySend, Qt::LeftButton);
    ASSERT_TRUE(ConfirmChanges(window->surface()));
    ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }, 10000));
    EXPECT_TRUE(dialog()->message().startsWith(Traduzir(QStringLiteral("Falha ao enviar parâmetros ao controlador."))));
}

// Send first lists what it would change, as the pages show it: exactly the
// edited settings (a word no page shows by its number). Cancel writes nothing;
// the list is kept as CSV or text; Send then writes.
TEST_F(StoreWindow, SendListsTheChangesFirstAndCancelWritesNothing)
{
    startWindow();
    readParameters();
    TController &c = window->controller();
    const catalogue::TSet before = catalogue::SetOf(c);
    // A word no page shows is named by its number.
    int unshown = 1;
    while (unshown < 140 && !catalogue::RowsOf(unshown).isEmpty())
        ++unshown;
    ASSERT_LT(unshown, 140);
    for (int k : {31, 32, unshown})
        c.SetParametro(k, otherValue(c, k));
    const catalogue::TSet after = catalogue::SetOf(c);
    const catalogue::TRow *attempts = catalogue::RowOf(31, after);
    const catalogue::TRow *startTime = catalogue::RowOf(32, after);
    ASSERT_TRUE(attempts && startTime);

    ASSERT_TRUE(WaitUntil([&] { return window->laySend->isEnabled(); }, 30000));
    QTest::mouseClick(window->laySend, Qt::LeftButton);
    TChangesDialog *list = WaitForChanges(window->surface());
    ASSERT_NE(list, nullptr);
    const QTreeWidget *table = list->table();
    EXPECT_EQ(column(table, 1), (QStringList{catalogue::Title(*attempts), catalogue::Title(*startTime),
                                            Traduzir(QStringLiteral("Parâmetro ")) + QString::number(unshown)}));
    EXPECT_EQ(column(table, 0).first(), catalogue::EntryPath(attempts->entry));
    EXPECT_EQ(column(table, 2).mid(0, 2), (QStringList{catalogue::FormatValue(*attempts, before),
                                                       catalogue::FormatValue(*startTime, before)}));
    EXPECT_EQ(column(table, 3).mid(0, 2), (QStringList{catalogue::FormatValue(*attempts, after),
                                                       catalogue::FormatValue(*startTime, after)}));
    EXPECT_EQ(column(table, 3).at(2), QString::number(c.Parametro[unshown]));

    // Kept for the site's records, in both forms.
    QString asked;
    window->askSaveListPath = [&](const QString &, const QString &extension) {
        asked = extension;
        return dir.filePath(QStringLiteral("changes"));
    };
    QTest::mouseClick(list->saveCsvButton(), Qt::LeftButton);
    EXPECT_EQ(asked, QStringLiteral("csv"));
    QFile csv(dir.filePath(QStringLiteral("changes.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = csv.readAll().split('\n');
    EXPECT_EQ(rows.size(), 5) << rows.size(); // head, three changes, the last line's end
    EXPECT_TRUE(rows.value(1).contains(catalogue::Title(*attempts).toLatin1())) << rows.value(1).toStdString();
    QTest::mouseClick(list->saveTextButton(), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("changes.txt"))));
    EXPECT_TRUE(noteText().contains(QStringLiteral("changes.txt"))) << noteText().toStdString();

    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    waitForLaterTraffic();
    EXPECT_TRUE(parameterWrites().isEmpty()) << parameterWrites().join(u'\n').toStdString();
    EXPECT_EQ(c.Parametro[31], after.data.Parametro[31]);

    window->laySendClick();
    ASSERT_TRUE(ConfirmChanges(window->surface()));
    ASSERT_TRUE(WaitUntil([&] { return noteText() == Traduzir(QStringLiteral("Parâmetros enviados ao controlador.")); }, 30000));
    const QString sent = parameterWrites().join(u'\n');
    EXPECT_TRUE(sent.contains(QStringLiteral("\"start\":5001"))) << sent.toStdString();

    // Nothing left to change: said so, and nothing goes out.
    const qsizetype written = parameterWrites().size();
    window->laySendClick();
    ASSERT_TRUE(WaitUntil([&] { return dialog() != nullptr; }, 30000));
    EXPECT_EQ(dialog()->message(), Traduzir(QStringLiteral("Nada a enviar: o controlador já tem estes valores.")));
    EXPECT_EQ(WaitForChanges(window->surface(), 0), nullptr);
    EXPECT_EQ(parameterWrites().size(), written);
}

// A file of the connected controller's model is listed against what the
// controller holds before its values show: from the store's read, and read
// afresh once the pages hold a file.
TEST_F(StoreWindow, AFileIsComparedWithTheControllerBeforeItsValuesShow)
{
    startWindow();
    readParameters();
    TController &c = window->controller();
    const quint16 held31 = c.Parametro[31];
    TParameterFileData file = c.ParameterSet();
    file.Parametro[31] = otherValue(c, 31);
    openPath = dir.filePath(QStringLiteral("site.par"));
    ASSERT_TRUE(WriteParameterFile(openPath, file, nullptr));
    const catalogue::TRow *attempts = catalogue::RowOf(31, catalogue::SetOf(file));
    ASSERT_NE(attempts, nullptr);

    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    TChangesDialog *list = WaitForChanges(window->surface());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list->table(), 1), QStringList{catalogue::Title(*attempts)});
    EXPECT_EQ(column(list->table(), 2), QStringList{catalogue::FormatValue(*attempts, catalogue::SetOf(c))});
    EXPECT_EQ(column(list->table(), 3), QStringList{catalogue::FormatValue(*attempts, catalogue::SetOf(file))});
    EXPECT_EQ(list->table()->headerItem()->text(3), Traduzir(QStringLiteral("No arquivo")));
    // Until the technician goes on, the pages keep the controller's values.
    EXPECT_EQ(c.storeSource, TStoreSource::Controller);
    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(c.storeSource, TStoreSource::Controller);
    EXPECT_EQ(c.Parametro[31], held31);

    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    ASSERT_TRUE(ConfirmChanges(window->surface()));
    EXPECT_EQ(c.storeSource, TStoreSource::File);
    EXPECT_EQ(c.Parametro[31], file.Parametro[31]);

    // The pages hold the file now: the next one is compared with the controller itself.
    file.Parametro[32] = otherValue(c, 32);
    openPath = dir.filePath(QStringLiteral("site2.par"));
    ASSERT_TRUE(WriteParameterFile(openPath, file, nullptr));
    QTest::mouseClick(window->layOpen, Qt::LeftButton);
    list = WaitForChanges(window->surface());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->table()->topLevelItemCount(), 2);
    EXPECT_TRUE(sim.recorded().join(u'\n').contains(QStringLiteral("\"start\":5071")));
    QTest::mouseClick(list->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(parameterWrites().isEmpty()) << parameterWrites().join(u'\n').toStdString();
}

// A word of a setting's title, in each language, with another case and
// without its accents, finds it with its page; choosing it opens the page
// with the setting marked.
TEST_F(StoreWindow, SearchFindsASettingInEachLanguageAndOpensItsPage)
{
    startWindow();
    readParameters();
    TParameterScreen &screen = *window->parameters;
    const catalogue::TRow *attempts = catalogue::RowOf(31, catalogue::SetOf(window->controller()));
    ASSERT_NE(attempts, nullptr);
    struct Case {
        void (TTesselSuite::*select)();
        const char *typed;
    };
    for (const Case &k : {Case{&TTesselSuite::SelectPortuguese, "TENTATIVAS de partida"},
                          Case{&TTesselSuite::SelectEnglish, "start attempts"},
                          Case{&TTesselSuite::SelectSpanish, "INTENTOS"}}) {
        ((*window).*k.select)();
        SCOPED_TRACE(k.typed);
        screen.ShowLandingPage();
        screen.searchField->clear();
        QTest::keyClicks(screen.searchField, QString::fromUtf8(k.typed));
        ASSERT_TRUE(screen.searchResults->isVisible());
        EXPECT_FALSE(screen.TreeView1->isVisible());
        QListWidgetItem *hit = nullptr;
        for (int i = 0; i < screen.searchResults->count(); ++i)
            if (screen.searchResults->item(i)->data(Qt::UserRole + 1).toInt() == 31)
                hit = screen.searchResults->item(i);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->text(), catalogue::Title(*attempts) + QStringLiteral("\n") + catalogue::EntryPath(attempts->entry));
        QTest::mouseClick(screen.searchResults->viewport(), Qt::LeftButton, {},
                          screen.searchResults->visualItemRect(hit).center());
        EXPECT_EQ(screen.tabParam->currentWidget(), screen.tabDinamic);
        EXPECT_EQ(screen.TreeView1->currentItem(), screen.entry(attempts->entry));
        auto *marked = qobject_cast<TParamFrame *>(screen.highlighted());
        ASSERT_NE(marked, nullptr);
        EXPECT_EQ(marked->Parameter(), 31);
        EXPECT_TRUE(marked->Highlighted());
        EXPECT_TRUE(screen.TreeView1->isVisible());
        EXPECT_TRUE(screen.searchField->text().isEmpty());
    }
    // Nothing matches: said so.
    QTest::keyClicks(screen.searchField, QStringLiteral("zzqx"));
    ASSERT_EQ(screen.searchResults->count(), 1);
    EXPECT_EQ(screen.searchResults->item(0)->text(), Traduzir(QStringLiteral("Nenhum parâmetro encontrado")));
    window->SelectPortuguese();
}

} // namespace
