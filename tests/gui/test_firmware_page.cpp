// The firmware page in the window, against a simulated controller: it asks
// before flashing, keeps the outcome on screen until the user leaves it and
// comes back usable when the controller would not enter its update mode.
#include "GuiTestSupport.h"

#include "app/MainWindow.h"
#include "app/ShellWidgets.h"
#include "firmware/FirmwarePage.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "registers/Controller.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Image bytes ending in the signature the simulated TesselA expects.
QString T(const char *pt)
{
    return Traduzir(QString::fromUtf8(pt));
}

} // namespace

TEST(FirmwarePage, TheOutcomeStaysOnThePage)
{
    EnsureGuiApp();
    const struct {
        const char *what;
        QStringList options;
        const char *line;  // on the page once the transfer ended
        bool translated;   // the page's own words; the current loader's are shown as it words them
        bool linkStays;    // refused before the port was handed over
    } cases[] = {
        {"success", {}, "SUCESSO! Firmware atualizado. O Controlador está reiniciando.", false, false},
        {"ERR: from the loader", {QStringLiteral("--loader-error"), QStringLiteral("2")},
         "Erro reportado pelo controlador: ERR:CRC", false, false},
        {"no ACK", {QStringLiteral("--loader-drop"), QStringLiteral("2")}, "Falha na gravação do bloco.", false, false},
        {"update mode refused", {QStringLiteral("--reject"), QStringLiteral("40010")},
         "O controlador não entrou no modo de atualização; nada foi gravado.", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir, config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        SimProcess sim;
        ASSERT_TRUE(sim.start(sim.recordOption() + c.options +
                              QStringList{QStringLiteral("--loader-quiet-ms"), QStringLiteral("800"),
                                          QStringLiteral("--loader-image"), dir.filePath(QStringLiteral("got.bin"))}));
        qputenv("TESSEL_SERIAL_PORTS", sim.port().toLocal8Bit());
        auto w = std::make_unique<TTesselSuite>();
        w->show();
        bool complete = false;
        QObject::connect(&w->controller(), &TController::identificationComplete, [&complete] { complete = true; });
        ASSERT_TRUE(WaitUntil([&] { return complete; }, 15000));
        const QString image = dir.filePath(QStringLiteral("image.bin"));
        QFile f(image);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(FirmwareImage(10000));
        f.close();

        TFirmwarePage &page = *w->firmwarePage;
        page.askOpenPath = [&](const QString &) { return image; };
        QStringList questions;
        bool agree = false;
        page.askFlash = [&](const QString &q, std::function<void(bool)> answer) {
            questions << q;
            answer(agree);
        };
        QTest::mouseClick(w->LayUpdate, Qt::LeftButton);
        QTest::mouseClick(page.layOpenBin, Qt::LeftButton);
        ASSERT_TRUE(page.btnSend->isEnabled());
        // Asked first, naming the controller and the image; no: nothing happens.
        QTest::mouseClick(page.btnSend, Qt::LeftButton);
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(w->controller().idLine));
        EXPECT_TRUE(questions[0].contains(QStringLiteral("image.bin")));
        EXPECT_FALSE(page.transfer.running());
        agree = true;
        QTest::mouseClick(page.btnSend, Qt::LeftButton);

        const auto lines = [&] {
            QStringList out;
            for (int i = 0; i < page.ListBoxLog->count(); ++i)
                out << page.ListBoxLog->item(i)->text();
            return out;
        };
        const QString expected = c.translated ? T(c.line) : QString::fromUtf8(c.line);
        ASSERT_TRUE(WaitUntil([&] { return lines().contains(expected); }, 30000)) << lines().join(u'\n').toStdString();
        if (c.linkStays) {
            EXPECT_TRUE(w->link().orvaneFound);
            EXPECT_TRUE(page.btnSend->isEnabled());
            EXPECT_TRUE(page.layOpenBin->isEnabled());
        } else {
            // The controller is found again; the page still shows what happened.
            ASSERT_TRUE(WaitUntil([&] { return !w->link().orvaneFound; }, 10000));
            ASSERT_TRUE(WaitUntil([&] { return w->link().orvaneFound; }, 30000));
        }
        EXPECT_EQ(w->tabMain->currentWidget(), w->TabLogo);
        EXPECT_EQ(w->tabImage->currentWidget(), w->tabUpdate);
        EXPECT_TRUE(lines().contains(expected));
        if (QLatin1String(c.what) == QLatin1String("success")) {
            ASSERT_TRUE(WaitUntil([&] { return lines().last().startsWith(T("Controlador reiniciado: ")); }, 10000));
            EXPECT_TRUE(lines().last().endsWith(w->controller().idLine));
        }
        w.reset();
        qunsetenv("TESSEL_SERIAL_PORTS");
    }
}
