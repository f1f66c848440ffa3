#include "ScreenshotTour.h"

#include "MainWindow.h"
#include "app/ChangesDialog.h"
#include "catalogue/Catalogue.h"
#include "demo/DemoController.h"
#include "link/ControllerConnection.h"
#include "monitor/TrendView.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {
constexpr int kSettleMs = 600;
// Two monitoring ticks and the gauges' animation.
constexpr int kMonitorSettleMs = 2600;
constexpr int kGiveUpMs = 30000;
// A few polls on the trend plot.
constexpr int kTrendSettleMs = 4500;
} // namespace

TScreenshotTour::TScreenshotTour(TTesselSuite &window, const QString &folder, QObject *parent)
    : QObject(parent), m_window(window), m_folder(folder)
{
}

bool TScreenshotTour::save(const QString &name)
{
    const QString path = QDir(m_folder).filePath(name);
    const bool ok = m_window.grab().save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    return ok;
}

void TScreenshotTour::fail(const QString &why)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(why));
    emit finished(false);
}

void TScreenshotTour::showTrends()
{
    // A generator voltage and the engine speed followed for a few polls.
    m_window.ShowTrends(true);
    // The last minute, zoomed in on the few polls the tour waits for.
    m_window.TabTrend->SetWindowMinutes(1);
    m_window.TabTrend->ZoomIn();
    for (const char *key : {"genV1", "kW", "rpm"})
        if (QCheckBox *box = m_window.TabTrend->checks.value(QLatin1String(key)); box && box->isVisible())
            box->setChecked(true);
    QTimer::singleShot(kTrendSettleMs, this, [this] {
        if (!save(QStringLiteral("trends.png")))
            return fail(QStringLiteral("trends"));
        m_window.LayPrefsClick();
        QTimer::singleShot(kSettleMs, this, [this] {
            if (!save(QStringLiteral("preferences.png")))
                return fail(QStringLiteral("preferences"));
            m_window.Layout20Click();
            showDemo();
        });
    });
}

void TScreenshotTour::showDemo()
{
    // The demo's chooser, then the demo itself with its mark in the header.
    m_window.btnDemoClick();
    QTimer::singleShot(kSettleMs, this, [this] {
        if (!save(QStringLiteral("demo-chooser.png")))
            return fail(QStringLiteral("demo chooser"));
        auto *giveUp = new QTimer(this);
        giveUp->setSingleShot(true);
        connect(giveUp, &QTimer::timeout, this, [this] { fail(QStringLiteral("the demo controller did not answer")); });
        giveUp->start(kGiveUpMs);
        connect(&m_window.controller(), &TController::identificationComplete, this, [this, giveUp] {
            giveUp->stop();
            QTimer::singleShot(kSettleMs, this, [this] {
                const bool ok = save(QStringLiteral("demo.png"));
                emit finished(ok);
            });
        }, Qt::SingleShotConnection);
        m_window.tabDemo->findChild<QPushButton *>(QStringLiteral("btnDemoStart"))->click();
    });
}

void TScreenshotTour::start()
{
    QDir().mkpath(m_folder);
    auto *giveUp = new QTimer(this);
    giveUp->setSingleShot(true);
    connect(giveUp, &QTimer::timeout, this, [this] { fail(QStringLiteral("no controller identified in time")); });
    giveUp->start(kGiveUpMs);

    TController &c = m_window.controller();
    // The waiting screen, while the search has not found the controller yet.
    QTimer::singleShot(0, this, [this] {
        if (m_window.link().moduloConectado == 0)
            save(QStringLiteral("waiting.png"));
    });
    connect(&c, &TController::identificationComplete, this, [this, giveUp] {
        QTimer::singleShot(kSettleMs, this, [this, giveUp] {
            if (!save(QStringLiteral("home.png")))
                return fail(QStringLiteral("home"));
            m_window.LayDownClick();
            giveUp->start(kGiveUpMs);
        });
    }, Qt::SingleShotConnection);
    connect(&c, &TController::parametersLoaded, this, [this, giveUp] {
        giveUp->stop();
        QTimer::singleShot(kSettleMs, this, [this] {
            // The tree opened on the engine group, as a technician would look at it.
            if (auto *param = m_window.parameters->entry(QStringLiteral("Param")))
                param->setExpanded(true);
            if (auto *motor = m_window.parameters->entry(QStringLiteral("motor")))
                motor->setExpanded(true);
            // Opened as a click on the tree would: the entry is shown selected.
            if (auto *gerador = m_window.parameters->entry(QStringLiteral("gerador")))
                m_window.parameters->TreeView1->setCurrentItem(gerador);
            m_window.parameters->OpenEntry(QStringLiteral("gerador"));
            QTimer::singleShot(kSettleMs, this, [this] {
                if (!save(QStringLiteral("parameters.png")))
                    return fail(QStringLiteral("parameters"));
                showSearch();
            });
        });
    }, Qt::SingleShotConnection);
}

void TScreenshotTour::showSearch()
{
    // A word typed above the tree, the settings found, then the one chosen, marked on its page.
    // The first word of the start attempts' title, in the language on screen.
    TParameterScreen &screen = *m_window.parameters;
    const catalogue::TRow *attempts = catalogue::RowOf(31, catalogue::SetOf(m_window.controller()));
    screen.searchField->setText(attempts ? catalogue::Title(*attempts).section(QLatin1Char(' '), 0, 0) : QString());
    QTimer::singleShot(kSettleMs, this, [this, &screen] {
        if (!save(QStringLiteral("search.png")))
            return fail(QStringLiteral("search"));
        if (screen.searchResults->count() > 0)
            screen.OpenFound(screen.searchResults->item(0));
        QTimer::singleShot(kSettleMs, this, [this] {
            if (!save(QStringLiteral("search-found.png")))
                return fail(QStringLiteral("search found"));
            showSendPreview();
        });
    });
}

void TScreenshotTour::showSendPreview()
{
    // Two settings edited, and what Send would change listed before it writes;
    // cancelled, and the edits taken back.
    TController &c = m_window.controller();
    const auto before = c.Parametro;
    for (int k : {31, 32})
        c.SetParametro(k, c.Parametro[k] > c.minVal[k] ? c.Parametro[k] - 1 : c.Parametro[k] + 1);
    m_window.laySendClick();
    QTimer::singleShot(kSettleMs, this, [this, before] {
        const bool ok = save(QStringLiteral("send-preview.png"));
        if (auto *list = m_window.surface()->findChild<TChangesDialog *>())
            list->cancelButton()->click();
        for (int k : {31, 32})
            m_window.controller().SetParametro(k, before[size_t(k)]);
        if (!ok)
            return fail(QStringLiteral("send preview"));
        showMonitoring();
    });
}

void TScreenshotTour::showMonitoring()
{
    // Monitoring on the generator view, once the live values have come in
    // and the gauges have settled; then the engine view.
    m_window.LayMonClick();
    m_window.EnterView(2);
    QTimer::singleShot(kMonitorSettleMs, this, [this] {
        if (!save(QStringLiteral("monitoring.png")))
            return fail(QStringLiteral("monitoring"));
        m_window.EnterView(3);
        QTimer::singleShot(kMonitorSettleMs, this, [this] {
            if (!save(QStringLiteral("monitoring-engine.png")))
                return fail(QStringLiteral("monitoring engine"));
            showTrends();
        });
    });
}
