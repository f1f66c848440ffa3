// The training demo in the window: chosen on the screen without a
// controller, marked in the header, used like a real controller (read and
// send), and left again for the search.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/NeoDialog.h"
#include "app/Note.h"
#include "i18n/Translation.h"
#include "app/ShellWidgets.h"
#include "demo/DemoController.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DemoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TESSEL_SERIAL_PORTS", ""); // no real port at all
        window = std::make_unique<TTesselSuite>();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
    bool identified()
    {
        return WaitUntil([&] { return window->link().orvaneFound; }, 15000);
    }

    QTemporaryDir config;
    std::unique_ptr<TTesselSuite> window;
};

} // namespace

TEST_F(DemoWindow, ChosenWhereNoControllerWasFoundMarkedInTheHeaderAndLeftForTheSearch)
{
    TTesselSuite &w = *window;
    // Offered once the window says that no controller was found.
    ASSERT_TRUE(WaitUntil([&] { return w.tabImage->currentWidget() == w.tabNoController; }, 30000));
    EXPECT_TRUE(w.btnDemo->isVisibleTo(w.tabNoController));
    EXPECT_FALSE(w.tabGuardian->isAncestorOf(w.btnDemo));
    EXPECT_FALSE(w.demoMark->isVisibleTo(w.LayHeader));

    w.btnDemo->click();
    EXPECT_EQ(w.tabMain->currentWidget(), w.tabMessage);
    EXPECT_EQ(w.TabPopUp->currentWidget(), w.tabDemo);
    // The variants and the dark display follow the model.
    w.cbDemoModel->setCurrentText(QStringLiteral("TesselA"));
    EXPECT_FALSE(w.chkDemoDark->isEnabled());
    w.cbDemoModel->setCurrentText(QStringLiteral("TesselC"));
    EXPECT_TRUE(w.chkDemoDark->isEnabled());
    QStringList variants;
    for (int i = 0; i < w.cbDemoVariant->count(); ++i)
        variants << w.cbDemoVariant->itemText(i);
    EXPECT_EQ(variants, (QStringList{QStringLiteral("200"), QStringLiteral("201"), QStringLiteral("202")}));
    w.cbDemoVariant->setCurrentIndex(1);
    w.chkDemoDark->setChecked(true);
    w.tabDemo->findChild<QPushButton *>(QStringLiteral("btnDemoStart"))->click();

    ASSERT_TRUE(identified());
    EXPECT_EQ(w.link().moduloConectado, (26628u << 16) | 201u);
    EXPECT_TRUE(w.controller().identity.blackModel);
    EXPECT_TRUE(w.demoMark->isVisibleTo(w.LayHeader));
    EXPECT_FALSE(w.btnDemo->isVisibleTo(w.tabNoController));
    EXPECT_FALSE(w.lblDemo->text().isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return w.tabImage->currentWidget() == w.tabModel; }, 30000));

    const QString port = w.demo().Port();
    w.btnSairDemo->click();
    EXPECT_FALSE(w.demo().Active());
    EXPECT_FALSE(QFileInfo::exists(port));
    EXPECT_FALSE(w.demoMark->isVisibleTo(w.LayHeader));
    EXPECT_EQ(w.tabMain->currentWidget(), w.TabLogo);
    EXPECT_EQ(w.tabImage->currentWidget(), w.tabGuardian);
    EXPECT_EQ(w.link().phase(), TLinkPhase::Searching);
    EXPECT_EQ(w.link().moduloConectado, 0u);
    // The search goes on without a controller: the demo is offered again.
    ASSERT_TRUE(WaitUntil([&] { return w.tabImage->currentWidget() == w.tabNoController; }, 30000));
    EXPECT_TRUE(w.btnDemo->isVisibleTo(w.tabNoController));
}

TEST_F(DemoWindow, ReadsAndSendsLikeARealController)
{
    TTesselSuite &w = *window;
    // Asked for before the search has begun, the demo waits for it.
    w.StartDemo({QStringLiteral("TesselA"), 0, false});
    ASSERT_TRUE(identified());
    TController &c = w.controller();
    QSignalSpy loaded(&c, &TController::parametersLoaded);
    w.LayDownClick();
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 1; }, 20000));

    // A parameter with room to move, set to another value inside its limits.
    int k = 1;
    while (k <= 140 && c.maxVal[k] <= c.minVal[k])
        ++k;
    ASSERT_LE(k, 140);
    const quint16 sent = c.Parametro[k] == c.minVal[k] ? c.minVal[k] + 1 : c.minVal[k];
    c.SetParametro(k, sent);
    ASSERT_TRUE(WaitUntil([&] { return w.laySend->isEnabled(); }, 30000));
    QSignalSpy finished(&c, &TController::sendFinished);
    w.laySendClick();
    ASSERT_TRUE(ConfirmChanges(w.surface()));
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }, 15000));

    // Read back from the controller: it holds what was sent. The value changed
    // on screen since is an unsent edit: the read asks first, and it is discarded.
    c.Parametro[k] = sent == c.maxVal[k] ? c.minVal[k] : c.maxVal[k];
    w.LayDownClick();
    TNeoDialog *question = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (TNeoDialog *d : w.surface()->findChildren<TNeoDialog *>())
            if (d->isVisible() && d->buttons().size() == 3)
                question = d;
        return question != nullptr;
    }, 5000));
    question->buttons().at(1)->click(); // "Descartar"
    ASSERT_TRUE(WaitUntil([&] { return loaded.count() == 2; }, 20000));
    EXPECT_EQ(c.Parametro[k], sent);
}

// A demo of the same model answers like the controller it stands in for: the
// edits kept over the switch are never taken into it as a controller coming
// back, nor the demo's into the real controller after it.
TEST_F(DemoWindow, EditsNeverCrossBetweenADemoAndARealController)
{
    QTemporaryDir dir;
    SimProcess sim;
    ASSERT_TRUE(sim.startAt({QStringLiteral("--model"), QStringLiteral("TesselA")}, dir.filePath(QStringLiteral("ttyUSB0"))))
        << sim.error().toStdString();
    window.reset();
    qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
    window = std::make_unique<TTesselSuite>();
    window->show();
    TTesselSuite &w = *window;
    TController &c = w.controller();
    QSignalSpy restored(&c, &TController::keptStoreRestored);
    QSignalSpy foreign(&c, &TController::keptStoreForeign);
    QSignalSpy loaded(&c, &TController::parametersLoaded);
    const auto readAndEdit = [&](int reads) {
        w.LayDownClick();
        if (!WaitUntil([&] { return loaded.count() == reads; }, 20000))
            return false;
        c.SetParametro(60, c.Parametro[60] == c.minVal[60] ? c.minVal[60] + 1 : c.minVal[60]);
        return c.HasUnsavedChanges();
    };
    const auto noteSaysReconnected = [&] {
        TNote *note = TNote::Current(w.surface());
        return note && note->text() == Traduzir(QStringLiteral("Controlador reconectado: as alterações não enviadas foram mantidas."));
    };
    const auto discardOffer = [&] {
        for (TNeoDialog *d : w.surface()->findChildren<TNeoDialog *>())
            if (d->isVisible() && d->buttons().size() == 2)
                d->buttons().at(1)->click(); // "Descartar"
    };

    ASSERT_TRUE(identified());
    ASSERT_TRUE(readAndEdit(1));
    w.StartDemo({QStringLiteral("TesselA"), 0, false});
    ASSERT_TRUE(WaitUntil([&] { return w.demo().Active() && w.link().orvaneFound; }, 15000));
    EXPECT_TRUE(WaitUntil([&] { return foreign.count() == 1; }, 5000)) << "the edits are offered for a file";
    EXPECT_EQ(restored.count(), 0);
    EXPECT_FALSE(noteSaysReconnected());
    EXPECT_NE(c.storeSource, TStoreSource::Controller);
    discardOffer();

    // And back: the demo's edits stay out of the real controller.
    ASSERT_TRUE(readAndEdit(2));
    w.demo().Leave();
    ASSERT_TRUE(WaitUntil([&] { return w.link().orvaneFound && w.link().demoSession == 0; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return foreign.count() == 2; }, 5000));
    EXPECT_EQ(restored.count(), 0);
    EXPECT_FALSE(noteSaysReconnected());
    EXPECT_NE(c.storeSource, TStoreSource::Controller);
}
