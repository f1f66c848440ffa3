#include "ScreenshotTour.h"

#include "MainWindow.h"
#include "app/ChangesDialog.h"
#include "catalogue/Catalogue.h"
#include "NoControllerPanel.h"
#include "curves/CurvePages.h"
#include "demo/DemoController.h"
#include "display/LogoPage.h"
#include "firmware/FirmwarePage.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogPage.h"
#include "monitor/MonitorScreens.h"
#include "monitor/TrendView.h"
#include "pages/ParameterScreen.h"
#include "registers/Controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int kSettleMs = 600;
constexpr int kPageSettleMs = 450;
// Pages that ask the controller for something when opened.
constexpr int kReadingSettleMs = 1500;
// Two monitoring ticks and the gauges' animation.
constexpr int kMonitorSettleMs = 2600;
// A few polls on the trend plot.
constexpr int kTrendSettleMs = 4500;
constexpr int kGiveUpMs = 30000;
// How long a step waits for what it needs (a log read, a parameter read).
constexpr int kReadyBoundMs = 30000;
// A dialog is pictured this long after it was asked for.
constexpr int kDialogShotMs = 900;
// The download service answers (or is found missing) within this.
constexpr int kDownloadSettleMs = 2500;

constexpr int kThumbWidth = 520;
constexpr int kSheetColumns = 3;
constexpr int kSheetRows = 4;

QString languageTag(int language)
{
    return language == lgPortuguese ? QStringLiteral("pt") : language == lgSpanish ? QStringLiteral("es")
                                                                                   : QStringLiteral("en");
}

void selectLanguage(TTesselSuite &w, int language)
{
    if (language == lgPortuguese)
        w.Layout22Click();
    else if (language == lgSpanish)
        w.Layout23Click();
    else
        w.Layout20Click();
}

void closeModalDialog()
{
    if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        d->reject();
}
} // namespace

TScreenshotTour::TScreenshotTour(TTesselSuite &window, const QString &folder, QObject *parent)
    : TScreenshotTour(window, folder, TOptions{}, parent)
{
}

TScreenshotTour::TScreenshotTour(TTesselSuite &window, const QString &folder, const TOptions &options,
                                 QObject *parent)
    : QObject(parent), m_window(window), m_folder(folder), m_options(options)
{
}

bool TScreenshotTour::save(const QString &name, bool wholeScreen)
{
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    QPixmap picture;
    if (wholeScreen) {
        if (QScreen *screen = m_window.screen())
            picture = screen->grabWindow(0);
    }
    if (picture.isNull())
        picture = m_window.grab();
    const bool ok = !picture.isNull() && picture.save(path);
    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save", qPrintable(path));
    if (ok && m_options.full)
        m_thumbs.append({name, picture.toImage().scaledToWidth(kThumbWidth, Qt::SmoothTransformation)});
    m_ok = m_ok && ok;
    return ok;
}

void TScreenshotTour::fail(const QString &why)
{
    std::fprintf(stderr, "screenshots: %s\n", qPrintable(why));
    emit finished(false);
}

void TScreenshotTour::queueStep(std::function<void()> act, int settleMs, const QString &shot, bool wholeScreen,
                                std::function<bool()> ready)
{
    m_steps.append({std::move(act), settleMs, shot, wholeScreen, std::move(ready)});
}

void TScreenshotTour::runNext()
{
    if (m_steps.isEmpty()) {
        if (m_options.full)
            writeSheets();
        emit finished(m_ok);
        return;
    }
    const TStep step = m_steps.takeFirst();
    if (step.act)
        step.act();
    // Waits for what the step needs, then lets the screen settle, then the picture.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *poll = new QTimer(this);
    poll->setInterval(100);
    connect(poll, &QTimer::timeout, this, [this, poll, clock, step] {
        if (step.ready && !step.ready() && clock->elapsed() < kReadyBoundMs)
            return;
        if (step.ready && !step.ready())
            std::fprintf(stderr, "screenshots: %s: still waiting, pictured as it is\n", qPrintable(step.shot));
        poll->stop();
        poll->deleteLater();
        QTimer::singleShot(step.settleMs, this, [this, step] {
            if (!step.shot.isEmpty())
                save(step.shot, step.wholeScreen);
            runNext();
        });
    });
    poll->start();
}

void TScreenshotTour::start()
{
    QDir().mkpath(m_folder);
    connect(&m_window.controller(), &TController::identificationComplete, this, [this] { ++m_identifications; });
    if (m_options.noController) {
        // The ports probed and why each failed, shown after the search's first ten seconds; then
        // the demo it offers.
        TTesselSuite &w = m_window;
        queueStep({}, TNoControllerPanel::kDelayMs + 2500, QStringLiteral("no-controller"), false,
                  [&w] { return w.tabImage->currentWidget() == w.tabNoController; });
        queueStep([&w] { w.btnDemo->click(); }, kSettleMs, QStringLiteral("no-controller-demo-chooser"));
        for (int language : {lgPortuguese, lgSpanish}) {
            queueStep([&w, language] {
                w.ClosePopUp();
                selectLanguage(w, language);
            }, kSettleMs, languageTag(language) + QStringLiteral("-no-controller"), false,
                      [&w] { return w.tabImage->currentWidget() == w.tabNoController; });
        }
        QTimer::singleShot(0, this, &TScreenshotTour::runNext);
        return;
    }
    auto *giveUp = new QTimer(this);
    giveUp->setSingleShot(true);
    connect(giveUp, &QTimer::timeout, this, [this] { fail(QStringLiteral("no controller identified in time")); });
    giveUp->start(kGiveUpMs);

    TController &c = m_window.controller();
    // The waiting screen, while the search has not found the controller yet.
    QTimer::singleShot(0, this, [this] {
        if (m_window.link().moduloConectado == 0)
            save(QStringLiteral("waiting"));
    });
    connect(&c, &TController::identificationComplete, this, [this, giveUp] {
        QTimer::singleShot(kSettleMs, this, [this, giveUp] {
            if (!save(QStringLiteral("home")))
                return fail(QStringLiteral("home"));
            m_window.LayDownClick();
            giveUp->start(kGiveUpMs);
        });
    }, Qt::SingleShotConnection);
    connect(&c, &TController::parametersLoaded, this, [this, giveUp] {
        giveUp->stop();
        if (m_options.full) {
            const QList<int> scales = m_options.scales.isEmpty() ? QList<int>{0} : m_options.scales;
            const QList<int> languages = m_options.languages.isEmpty() ? QList<int>{lgEnglish} : m_options.languages;
            for (int scale : scales) {
                queueScale(scale);
                for (int language : languages)
                    queueLanguage(language, QStringLiteral("s%1-%2-").arg(scale).arg(languageTag(language)), scale > 0);
            }
            // Last: the firmware page keeps the header off until a transfer or a reset.
            for (int scale : scales) {
                queueScale(scale);
                for (int language : languages)
                    queueFirmware(QStringLiteral("s%1-%2-").arg(scale).arg(languageTag(language)), scale > 0);
            }
        } else {
            queueShortTour();
        }
        QTimer::singleShot(kSettleMs, this, &TScreenshotTour::runNext);
    }, Qt::SingleShotConnection);
}

void TScreenshotTour::queueShortTour()
{
    TTesselSuite &w = m_window;
    queueStep([&w] {
        // The tree opened on the engine group, as a technician would look at it.
        if (auto *param = w.parameters->entry(QStringLiteral("Param")))
            param->setExpanded(true);
        if (auto *motor = w.parameters->entry(QStringLiteral("motor")))
            motor->setExpanded(true);
        // Opened as a click on the tree would: the entry is shown selected.
        if (auto *gerador = w.parameters->entry(QStringLiteral("gerador")))
            w.parameters->TreeView1->setCurrentItem(gerador);
        w.parameters->OpenEntry(QStringLiteral("gerador"));
    }, kSettleMs, QStringLiteral("parameters"));
    // A word typed above the tree, the settings found, then the one chosen, marked on its page:
    // the first word of the start attempts' title, in the language on screen.
    queueStep([&w] {
        const catalogue::TRow *attempts = catalogue::RowOf(31, catalogue::SetOf(w.controller()));
        w.parameters->searchField->setText(attempts ? catalogue::Title(*attempts).section(QLatin1Char(' '), 0, 0)
                                                    : QString());
    }, kSettleMs, QStringLiteral("search"));
    queueStep([&w] {
        if (w.parameters->searchResults->count() > 0)
            w.parameters->OpenFound(w.parameters->searchResults->item(0));
    }, kSettleMs, QStringLiteral("search-found"));
    // Two settings edited, and what Send would change listed before it writes;
    // cancelled, and the edits taken back.
    auto before = std::make_shared<TParamArray>();
    queueStep([&w, before] {
        TController &c = w.controller();
        *before = c.Parametro;
        for (int k : {31, 32})
            c.SetParametro(k, c.Parametro[k] > c.minVal[k] ? c.Parametro[k] - 1 : c.Parametro[k] + 1);
        w.laySendClick();
    }, kSettleMs, QStringLiteral("send-preview"));
    queueStep([&w, before] {
        if (auto *list = w.surface()->findChild<TChangesDialog *>())
            list->cancelButton()->click();
        for (int k : {31, 32})
            w.controller().SetParametro(k, (*before)[size_t(k)]);
    }, 0);
    // Monitoring on the generator view, once the live values have come in and
    // the gauges have settled; then the engine view and the trends.
    queueStep([&w] {
        w.LayMonClick();
        w.EnterView(2);
    }, kMonitorSettleMs, QStringLiteral("monitoring"));
    queueStep([&w] { w.EnterView(3); }, kMonitorSettleMs, QStringLiteral("monitoring-engine"));
    queueStep([&w] {
        // A generator voltage and the engine speed followed for a few polls, zoomed
        // in on the last minute.
        w.ShowTrends(true);
        w.TabTrend->SetWindowMinutes(1);
        w.TabTrend->ZoomIn();
        for (const char *key : {"genV1", "kW", "rpm"})
            if (QCheckBox *box = w.TabTrend->checks.value(QLatin1String(key)); box && box->isVisible())
                box->setChecked(true);
    }, kTrendSettleMs, QStringLiteral("trends"));
    queueStep([&w] { w.LayPrefsClick(); }, kSettleMs, QStringLiteral("preferences"));
    queueStep([&w] { w.Layout20Click(); }, 0);
    queueDemo(QString());
}

void TScreenshotTour::queueDemo(const QString &prefix)
{
    // The demo's chooser, then the demo itself with its mark in the header.
    TTesselSuite &w = m_window;
    queueStep([&w] { w.btnDemoClick(); }, kSettleMs, prefix + QStringLiteral("demo-chooser"));
    auto before = std::make_shared<int>(0);
    queueStep([this, &w, before] {
        *before = m_identifications;
        w.tabDemo->findChild<QPushButton *>(QStringLiteral("btnDemoStart"))->click();
    }, kSettleMs, prefix + QStringLiteral("demo"), false,
              [this, &w, before] { return w.demo().Active() && m_identifications > *before; });
}

void TScreenshotTour::queueScale(int scale)
{
    TTesselSuite &w = m_window;
    QRadioButton *rb = scale == 2 ? w.rbUIBig : scale == 1 ? w.rbUIConfortable : w.rbUINormal;
    queueStep([&w, rb] {
        w.LayPrefsClick();
        rb->setChecked(true);
        // Preferences are left by their language keys: the one in use.
        selectLanguage(w, w.FLanguage);
    }, kSettleMs);
}

void TScreenshotTour::queueLanguage(int language, const QString &prefix, bool wholeScreen)
{
    TTesselSuite &w = m_window;
    TController &c = w.controller();
    auto loads = std::make_shared<int>(0);
    connect(&c, &TController::parametersLoaded, this, [loads] { ++*loads; });
    queueStep([&w, &c, language, loads] {
        *loads = 0;
        selectLanguage(w, language);
        // Read again, so that the name lists come in the controller's new language.
        c.ReadAllSideMenu();
    }, kSettleMs, QString(), false, [loads] { return *loads > 0; });
    queueTreePages(prefix, wholeScreen);
    if (TParameterScreen &screen = *w.parameters; screen.entry(QStringLiteral("wf")) && !screen.entry(QStringLiteral("wf"))->isDisabled()) {
        // The save dialog of the fault log's export, opened from inside the page.
        queueStep([&w] {
            w.ShowPage(w.TabPar);
            w.parameters->OpenEntry(QStringLiteral("wf"));
        }, kSettleMs, QString(), false, [&screen] {
            const TLogPage *page = TLogPage::of(screen);
            return page->btnExportExcel->isEnabled() && page->ListBoxWF->count() > 0;
        });
        queueDialog([&screen] { TLogPage::of(screen)->btnExportExcel->click(); }, prefix + QStringLiteral("dialog-export"));
    }
    queueStep([&w] {
        w.tabImage->setCurrentWidget(w.tabModel);
        w.ShowPage(w.TabLogo);
    }, kSettleMs, prefix + QStringLiteral("home"), wholeScreen);
    // The monitoring views the model has, the trends, then a mode key's confirmation.
    const QString views = QString::number(c.identity.telas);
    for (const QChar v : views) {
        const int view = v.digitValue();
        queueStep([&w, view] {
            w.LayMonClick();
            w.ShowTrends(false);
            w.EnterView(view);
        }, kMonitorSettleMs, prefix + QStringLiteral("monitoring-%1").arg(view), wholeScreen);
    }
    queueStep([&w] {
        w.LayMonClick();
        w.ShowTrends(true);
        for (const char *key : {"genV1", "kW", "rpm"})
            if (QCheckBox *box = w.TabTrend->checks.value(QLatin1String(key)); box && box->isVisible())
                box->setChecked(true);
    }, kMonitorSettleMs, prefix + QStringLiteral("trends"), wholeScreen);
    queueStep([&w] { w.ShowTrends(false); }, 0);
    queueDialog([&w] { w.monitor->aut->click(); }, prefix + QStringLiteral("dialog-confirm-mode"));
    queueStep([&w] { w.LayPrefsClick(); }, kSettleMs, prefix + QStringLiteral("preferences"), wholeScreen);
    queueStep([&w] { selectLanguage(w, w.FLanguage); }, 0);
}

void TScreenshotTour::queueDialog(const std::function<void()> &open, const QString &shot)
{
    // A dialog runs its own loop: pictured and closed from a timer.
    queueStep([this, open, shot] {
        QTimer::singleShot(kDialogShotMs, this, [this, shot] {
            save(shot, true);
            closeModalDialog();
        });
        open();
    }, kSettleMs);
}

void TScreenshotTour::queueTreePages(const QString &prefix, bool wholeScreen)
{
    TTesselSuite &w = m_window;
    TParameterScreen &screen = *w.parameters;
    queueStep([&w] {
        w.ShowPage(w.TabPar);
        w.parameters->TreeView1->expandAll();
    }, kSettleMs, prefix + QStringLiteral("00-tree"), wholeScreen);
    int n = 1;
    for (QTreeWidgetItemIterator it(screen.TreeView1); *it; ++it) {
        QTreeWidgetItem *item = *it;
        const QString name = item->data(0, Qt::UserRole).toString();
        bool hidden = false;
        for (QTreeWidgetItem *up = item; up; up = up->parent())
            hidden = hidden || up->isHidden();
        if (hidden || item->isDisabled() || item->childCount() > 0 || name == QLatin1String("modulo"))
            continue;
        const bool logs = name == QLatin1String("wf") || name == QLatin1String("eventos");
        const bool reads = logs || name == QLatin1String("Skyhold") || name == QLatin1String("SNMP") ||
                           name == QLatin1String("Custom") || name == QLatin1String("code");
        std::function<bool()> ready;
        if (logs) {
            ready = [&screen, name] {
                TLogPage *page = TLogPage::of(screen);
                QPushButton *b = name == QLatin1String("wf") ? page->btnExportExcel : page->btnEvExcel;
                return b->isEnabled();
            };
        }
        const QString shot = prefix + QStringLiteral("%1-%2").arg(n++, 2, 10, QLatin1Char('0')).arg(name);
        queueStep([&w, item, name] {
            w.ShowPage(w.TabPar);
            w.parameters->TreeView1->setCurrentItem(item);
            w.parameters->OpenEntry(name);
        }, reads ? kReadingSettleMs : kPageSettleMs, shot, wholeScreen, ready);
        // The first analog input leads to the curve editor of a custom sensor.
        if (name == QLatin1String("TreeAn1")) {
            queueStep([&screen] {
                QWidget *analog = screen.staticPages.value(QStringLiteral("TabAnalog"));
                if (auto *pages = analog ? analog->findChild<TCurvePages *>() : nullptr) {
                    pages->RadioClicked(2);
                    pages->EditCurve();
                }
            }, kPageSettleMs, prefix + QStringLiteral("%1-curve-editor").arg(n++, 2, 10, QLatin1Char('0')), wholeScreen);
        }
        // The display page's logo: a picture opened in the crop frame, then its preview.
        if (name == QLatin1String("Custom")) {
            TLogoPage *logoPage = screen.findChild<TLogoPage *>();
            if (!logoPage || !w.controller().identity.blackModel)
                continue;
            queueStep([logoPage] {
                // The suite's mark, drawn wider than the logo, as a photograph would come.
                const QString path = QDir::temp().filePath(QStringLiteral("tessel-tour-logo.png"));
                QImage picture(720, 300, QImage::Format_RGB32);
                picture.fill(QColor(0x10, 0x30, 0x50));
                QPainter(&picture).drawImage(QRect(100, 0, 520, 300), QImage(QStringLiteral(":/assets/brand.svg")));
                picture.save(path);
                logoPage->LoadPicture(path);
                closeModalDialog();
            }, kPageSettleMs,
                      prefix + QStringLiteral("%1-logo-crop").arg(n++, 2, 10, QLatin1Char('0')), wholeScreen);
            queueStep([logoPage] { logoPage->btnCropClick(); }, kPageSettleMs,
                      prefix + QStringLiteral("%1-logo-preview").arg(n++, 2, 10, QLatin1Char('0')), wholeScreen);
        }
    }
}

void TScreenshotTour::queueFirmware(const QString &prefix, bool wholeScreen)
{
    TTesselSuite &w = m_window;
    const int language = prefix.contains(QStringLiteral("-pt-")) ? lgPortuguese
                         : prefix.contains(QStringLiteral("-es-")) ? lgSpanish
                                                                    : lgEnglish;
    queueStep([&w, language] {
        selectLanguage(w, language);
        w.LayUpdateClick();
    }, kSettleMs, prefix + QStringLiteral("firmware"), wholeScreen);
    // The download service asked (here without an address or key): what the page says.
    queueStep([&w] { w.firmwarePage->layOpenCloud->click(); }, kDownloadSettleMs,
              prefix + QStringLiteral("firmware-download"), wholeScreen);
}

void TScreenshotTour::writeSheets()
{
    // Contact sheets: twelve pictures a page, each with its name, to look over a
    // whole tour quickly.
    const int perSheet = kSheetColumns * kSheetRows;
    int thumbHeight = 0;
    for (const auto &t : m_thumbs)
        thumbHeight = std::max(thumbHeight, t.second.height());
    const int cellHeight = thumbHeight + 22;
    for (int first = 0, sheet = 1; first < m_thumbs.size(); first += perSheet, ++sheet) {
        QImage page(kSheetColumns * (kThumbWidth + 8) + 8, kSheetRows * (cellHeight + 8) + 8, QImage::Format_RGB32);
        page.fill(QColor(0x40, 0x40, 0x48));
        QPainter p(&page);
        p.setPen(Qt::white);
        for (int i = first; i < std::min<int>(first + perSheet, int(m_thumbs.size())); ++i) {
            const int k = i - first;
            const int x = 8 + (k % kSheetColumns) * (kThumbWidth + 8);
            const int y = 8 + (k / kSheetColumns) * (cellHeight + 8);
            p.drawText(QRect(x, y, kThumbWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, m_thumbs[i].first);
            p.drawImage(QPoint(x, y + 22), m_thumbs[i].second);
        }
        p.end();
        const QString path = QDir(m_folder).filePath(QStringLiteral("sheet-%1.png").arg(sheet, 2, 10, QLatin1Char('0')));
        page.save(path);
        std::fprintf(stderr, "sheet %s\n", qPrintable(path));
    }
}
