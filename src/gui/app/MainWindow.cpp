/*
 * The frameless main window. It builds a fixed design-size surface of stacked pages (home,
 * parameters, monitoring, preferences and pop-ups) and embeds it in a graphics scene whose view
 * scales it to the window. It also wires the connection's and the controller's signals to those
 * pages and to the header buttons. Start-up runs the constructor and then a queued Splash that
 * starts the version check; the check's answer either shows the update offer or resets the link to
 * disconnected. Identification enables the header and shows the model, while a reset to
 * disconnected disables the header again and returns to the home page. tabRetorno remembers the
 * page under Preferences and the pop-ups so that their ways out lead back to it.
 */
#include "MainWindow.h"

#include "app/ChangesDialog.h"
#include "app/DemoScreens.h"
#include "app/LoadProgress.h"
#include "app/NoControllerPanel.h"
#include "app/NeoDialog.h"
#include "app/Note.h"
#include "app/PasswordPopups.h"
#include "app/ShellWidgets.h"
#include "app/Style.h"
#include "demo/DemoController.h"
#include "app/SuiteDialogs.h"
#include "firmware/FirmwarePage.h"
#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "monitor/MonitorScreens.h"
#include "monitor/TrendView.h"
#include "monitor/Trends.h"
#include "pages/ParameterScreen.h"
#include "pages/Pages.h"
#include "registers/Controller.h"
#include "registers/HeldParameters.h"
#include "registers/ParameterFile.h"
#include "registers/PasswordKeypad.h"
#include "settings/ConfigFile.h"
#include "update/UpdatePage.h"
#include "update/VersionCheck.h"

#include <QButtonGroup>
#include <QDate>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFileDialog>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QPainterPath>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace {

// Heights are in design pixels. The top bar takes the first 29 rows and the header the next 64, so
// the page stack begins at row 93.
constexpr int kBorderHeight = 29;
constexpr int kHeaderHeight = 64;
constexpr int kCornerRadius = 10; // a 20 x 20 corner

// Returns the resource path of the model's picture, or an empty path when no model is known. Model
// X gives ":/assets/model-X.svg". Only the three models listed, and only with blackModel set, get
// the "-dark" suffix.
QString modelPicture(const TIdentity &id)
{
    if (id.contrModel.isEmpty())
        return {};
    const bool dark = id.blackModel && (id.contrModel == QLatin1String("TesselC") ||
                                        id.contrModel == QLatin1String("TesselD") ||
                                        id.contrModel == QLatin1String("TesselE"));
    return QStringLiteral(":/assets/model-%1%2.svg").arg(id.contrModel, dark ? QStringLiteral("-dark") : QString());
}

// Keeps the design-size content fitted to the view, aspect kept, centred.
class TFitView : public QGraphicsView {
public:
    using QGraphicsView::QGraphicsView;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QGraphicsView::resizeEvent(e);
        // fitInView keeps a margin of a few pixels; the content should reach the window's edges.
        const qreal scale = std::min(width() / qreal(TTesselSuite::kDesignWidth), height() / TTesselSuite::kDesignHeight);
        setTransform(QTransform::fromScale(scale, scale));
        // Centring on the middle of the design area shares any spare width or height equally
        // between both sides.
        centerOn(TTesselSuite::kDesignWidth / 2.0, TTesselSuite::kDesignHeight / 2.0);
    }
};

// Creates a parented label with only its object name set; callers add the text, alignment and
// layout. Several labels share the same name, such as pageTitle.
QLabel *label(QWidget *parent, const QString &objectName)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    return l;
}

} // namespace

TTesselSuite::TTesselSuite(QWidget *parent, std::unique_ptr<ModbusMaster> master)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // FormCreate: initial state the other parts rely on.
    setWindowTitle(QStringLiteral("Orvane Controllers Suite"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Creation order matters here: the controller, the keypad's controller and the demo all take
    // references to the connection, and the keypad takes one to the controller. Each object is
    // therefore created after what it refers to.
    m_link = std::make_unique<TControllerConnection>(nullptr, std::move(master));
    m_controller = std::make_unique<TController>(*m_link);
    m_keypad = std::make_unique<TPasswordKeypad>(*m_controller);
    m_versionCheck = std::make_unique<TVersionCheck>();
    m_demo = std::make_unique<TDemoController>(*m_link);
    m_trends = std::make_unique<TTrendRecorder>();
    m_link->pacSize = 2;

    // The view is a child that fills the window, since resizeEvent sets its geometry. The scene
    // has the view as its parent and the proxy embeds the surface, so deleting the view in the
    // destructor takes the scene and the surface with it.
    m_view = new TFitView(this);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    m_view->setBackgroundBrush(Qt::black);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setScene(new QGraphicsScene(m_view));

    // The surface must exist before addWidget can embed it through a proxy. The scene rect is then
    // pinned to the design size, so the view's centring works on that area rather than on the
    // proxy's bounds.
    buildSurface();
    m_proxy = m_view->scene()->addWidget(m_surface);
    m_view->scene()->setSceneRect(0, 0, kDesignWidth, kDesignHeight);

    // The window starts at the unscaled client size, centred on the primary screen's free area.
    // showEvent applies the saved scale later.
    resize(kClientWidth, kClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Uses the application version when one is set, otherwise the version compiled into the build.
    FVersion = QCoreApplication::applicationVersion();
    if (FVersion.isEmpty())
        FVersion = QStringLiteral(TESSEL_VERSION);
    txtVer->setText(QStringLiteral("Orvane Controllers Suite  V") + FVersion);

    // Only timerLed starts here. tmrAlarmCycle and TimerUpdate get their intervals now and are not
    // started in this constructor.
    timerLed.setInterval(250);
    tmrAlarmCycle.setInterval(2000);
    TimerUpdate.setInterval(150);
    timerLed.start();

    // File dialogs are reached through these function members. The firmware page, the changes
    // dialog and the update page forward to them instead of opening their own.
    askOpenPath = [this](const QString &filter) { return AskOpenFile(this, filter); };
    askSavePath = [this](const QString &filter) {
        // Named after the controller whose values are saved.
        const QString model = m_controller->identity.contrModel;
        // With no model known, the suggested file name is "parametros.par".
        return AskSaveFile(this, filter, (model.isEmpty() ? QStringLiteral("parametros") : model) + QStringLiteral(".par"),
                           QStringLiteral("par"));
    };
    showMessageBox = [this](const QString &message) { ShowSuiteMessage(this, message); };
    askSaveListPath = [this](const QString &filter, const QString &extension) {
        // "Alterações TesselC 2026-05-04.txt": what, which controller, which day.
        QString name = Traduzir(QStringLiteral("Alterações a gravar no controlador"));
        if (!m_controller->identity.contrModel.isEmpty())
            name += QLatin1Char(' ') + m_controller->identity.contrModel;
        name += QLatin1Char(' ') + QDate::currentDate().toString(Qt::ISODate) + QLatin1Char('.') + extension;
        return AskSaveFile(this, filter, name, extension);
    };

    // connectCore needs the widgets made by buildSurface, so it comes after it. The language is
    // loaded after both, because selecting it refreshes texts, the identity display, the current
    // view and the parameter screen.
    connectCore();
    // The check's answer: the offer on the home page, or straight on to the search.
    connect(m_versionCheck.get(), &TVersionCheck::finished, this, [this](const TUpdateOffer &offer) {
        if (!offer.offered) {
            // With no offer, the link goes straight to the disconnected state.
            m_link->ResetToDisconnected();
            return;
        }
        // The offer replaces the home image. The link stays as it is until the offer page is
        // postponed or its setup closes the window (see buildHome).
        tabUpdateSuite->ShowOffer(offer, TVersionCheck::GetProgramVersion());
        tabImage->setCurrentWidget(tabUpdateSuite);
    });
    LoadLanguageSetting();
    // Queued with zero delay, so Splash runs from the event loop after the constructor has
    // returned.
    QTimer::singleShot(0, this, &TTesselSuite::Splash);
}

TTesselSuite::~TTesselSuite()
{
    // Shutdown also runs in closeEvent; this call covers destruction that did not go through a
    // close.
    m_link->Shutdown();
    // The pages hold pointers into the controller: take them down first.
    delete m_view;
}

void TTesselSuite::buildSurface()
{
    m_surface = new QWidget;
    m_surface->setObjectName(QStringLiteral("surface"));
    // Fixed at the design size, with the height rounded up because the design height can be
    // fractional. The view's transform does all the scaling, so the widgets never re-lay out when
    // the window is resized.
    m_surface->setFixedSize(kDesignWidth, int(std::ceil(kDesignHeight)));
    m_surface->setStyleSheet(SuiteStyleSheet());

    LayBorder = new TTopBar(m_surface);
    LayBorder->setGeometry(0, 0, kDesignWidth, kBorderHeight);
    // The frameless window has no title bar, so dragging the top bar asks the window system to
    // move it. Without a native window handle, the drag does nothing.
    LayBorder->onDrag = [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    };
    auto *mark = new TPicture(QStringLiteral(":/assets/mark.svg"), LayBorder);
    mark->setGeometry(12, 6, 17, 17);
    Text2 = label(LayBorder, QStringLiteral("Text2"));
    Text2->setText(QStringLiteral("Orvane Controllers Suite"));
    Text2->setGeometry(37, 0, 600, kBorderHeight);
    // Clicks on the title pass through to the top bar, so its drag also works over the text.
    Text2->setAttribute(Qt::WA_TransparentForMouseEvents);
    btnClose = new TCloseCircle(LayBorder);
    btnClose->setGeometry(kDesignWidth - 36, 1, 28, 28);
    // Closing goes through closeEvent, which may first ask about unsaved changes.
    connect(btnClose, &QAbstractButton::clicked, this, &QWidget::close);

    buildHeader();

    tabMain = new QStackedWidget(m_surface);
    tabMain->setObjectName(QStringLiteral("tabMain"));
    const int top = kBorderHeight + kHeaderHeight;
    // The page stack fills the area under the header: the design height less 93 rows.
    tabMain->setGeometry(0, top, kDesignWidth, int(kDesignHeight) - top);

    // buildHome adds TabLogo to the stack first, so it is the current page until Splash and the
    // link's signals choose another.
    buildHome();
    TabPar = new QWidget;
    TabPar->setObjectName(QStringLiteral("TabPar"));
    auto *parLayout = new QVBoxLayout(TabPar);
    parLayout->setContentsMargins(0, 0, 0, 0);
    parameters = new TParameterScreen(*m_controller, texts, TabPar);
    RegisterParameterPages(*parameters, *m_controller);
    parLayout->addWidget(parameters);
    tabMain->addWidget(TabPar);
    buildMonitoring();
    buildPreferences();
    buildPopUps();
    // Runs after buildPopUps because btnDemoClick selects tabDemo inside TabPopUp, which
    // buildPopUps creates.
    BuildDemoScreens(*this);
    connect(tabMain, &QStackedWidget::currentChanged, this, [this] {
        // Another page: the firmware outcome has been seen.
        QWidget *shown = tabMain->currentWidget();
        // Preferences and pop-ups are overlays the user returns from, so showing them does not
        // count as leaving the firmware outcome. Once the outcome is released, the home image
        // becomes the model when a controller was found, otherwise the search picture.
        if (shown != TabLogo && shown != tabPrefs && shown != tabMessage && firmwarePage->holdsOutcome()) {
            firmwarePage->ReleaseOutcome();
            tabImage->setCurrentWidget(m_link->orvaneFound ? tabModel : tabGuardian);
        }
        // Both flags follow every page change, telling the controller whether the parameter page
        // is on screen and the link whether a pop-up is.
        m_controller->parameterPageShown = tabMain->currentWidget() == TabPar;
        m_link->popupShown = tabMain->currentWidget() == tabMessage;
    });
}

void TTesselSuite::buildHeader()
{
    LayHeader = new QWidget(m_surface);
    LayHeader->setObjectName(QStringLiteral("LayHeader"));
    LayHeader->setGeometry(0, kBorderHeight, kDesignWidth, kHeaderHeight);
    auto *row = new QHBoxLayout(LayHeader);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(8);

    // The identification block stays hidden until OnIdentified or an opened file
    // (ShowStoreInHeader) shows it.
    contrId = new QWidget(LayHeader);
    auto *id = new QVBoxLayout(contrId);
    id->setContentsMargins(0, 0, 0, 0);
    id->setSpacing(0);
    header1 = label(contrId, QStringLiteral("header1"));
    devID = label(contrId, QStringLiteral("devID"));
    id->addWidget(header1);
    id->addWidget(devID);
    row->addWidget(contrId);
    contrId->hide();
    // The stretch pushes the buttons that follow to the right edge of the header.
    row->addStretch(1);

    // Each header button gets its icon from the resources and a fixed 54 × 46 size. Its tooltip
    // key is registered with texts, so the tooltip follows the language.
    const auto button = [&](THeaderButton *&b, const char *name, const char *icon, const char *hint) {
        b = new THeaderButton(QStringLiteral(":/assets/%1.svg").arg(QLatin1String(icon)), LayHeader);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(54, 46);
        texts.hint(b, hint);
        row->addWidget(b);
    };
    button(LayPrefs, "LayPrefs", "flags", TextoFixo("Preferências"));
    button(laySend, "laySend", "icon-send", TextoFixo("Enviar parâmetros para o controlador"));
    button(LaySave, "LaySave", "icon-save", TextoFixo("Salvar Parâmetros"));
    button(LayDown, "LayDown", "icon-read", TextoFixo("Ler parâmetros do controlador"));
    button(LayMon, "LayMon", "icon-monitor", TextoFixo("Monitoramento do Grupo Gerador"));
    button(layOpen, "layOpen", "icon-open", TextoFixo("Abrir arquivo de parâmetros"));
    button(LayUpdate, "LayUpdate", "icon-update", TextoFixo("Atualizar firmware do controlador"));
    // Matches the offset SelectEnglish sets. LoadLanguageSetting replaces it with the saved
    // language's offset before the window is shown.
    LayPrefs->setStripOffset(56);

    connect(LayPrefs, &QAbstractButton::clicked, this, &TTesselSuite::LayPrefsClick);
    connect(laySend, &QAbstractButton::clicked, this, &TTesselSuite::laySendClick);
    connect(LaySave, &QAbstractButton::clicked, this, &TTesselSuite::LaySaveClick);
    connect(LayDown, &QAbstractButton::clicked, this, &TTesselSuite::LayDownClick);
    connect(LayMon, &QAbstractButton::clicked, this, &TTesselSuite::LayMonClick);
    connect(layOpen, &QAbstractButton::clicked, this, &TTesselSuite::layOpenClick);
    connect(LayUpdate, &QAbstractButton::clicked, this, &TTesselSuite::LayUpdateClick);
    // Only Preferences and Open work without a controller. OnIdentified enables Monitor, Read and
    // Update; Save waits for a read or an opened file, and Send for changesDetected.
    for (THeaderButton *b : {laySend, LaySave, LayDown, LayMon, LayUpdate})
        b->setEnabled(false);
}

void TTesselSuite::buildHome()
{
    TabLogo = new QWidget;
    TabLogo->setObjectName(QStringLiteral("TabLogo"));
    auto *col = new QVBoxLayout(TabLogo);
    col->setContentsMargins(0, 0, 0, 24);
    // tabImage chooses what the home page shows: the search picture, the model, the firmware page,
    // the no-controller panel or the update offer.
    tabImage = new QStackedWidget(TabLogo);
    col->addWidget(tabImage, 1);

    tabGuardian = new QWidget;
    tabGuardian->setObjectName(QStringLiteral("tabGuardian"));
    auto *g = new QVBoxLayout(tabGuardian);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(10);
    g->addStretch(2);
    imgBrand = new TPicture(QStringLiteral(":/assets/brand.svg"), tabGuardian);
    imgBrand->setFixedSize(520, 300);
    g->addWidget(imgBrand, 0, Qt::AlignHCenter);
    g->addSpacing(6);
    lblSlogan = label(tabGuardian, QStringLiteral("lblSlogan"));
    texts.text(lblSlogan, TextoFixo("Configuração e monitoramento de controladores"));
    lblCheck = label(tabGuardian, QStringLiteral("lblCheck"));
    texts.text(lblCheck, TextoFixo("Verificando atualizações..."));
    lblStatus = label(tabGuardian, QStringLiteral("lblStatus"));
    txtVer = label(tabGuardian, QStringLiteral("txtVer"));
    // All four lines are centred and stacked under the brand picture. lblStatus gets its text from
    // the link's searching signal and from port choices.
    for (QLabel *l : {lblSlogan, lblCheck, lblStatus, txtVer}) {
        l->setAlignment(Qt::AlignCenter);
        g->addWidget(l);
    }
    g->addStretch(3);
    tabImage->addWidget(tabGuardian);

    tabModel = new QWidget;
    tabModel->setObjectName(QStringLiteral("tabModel"));
    auto *m = new QVBoxLayout(tabModel);
    m->setContentsMargins(0, 0, 0, 0);
    m->setSpacing(14);
    m->addStretch(2);
    // The picture path is empty until OnIdentityChanged sets the model's picture.
    imgModel = new TPicture(QString(), tabModel);
    imgModel->setFixedSize(580, 418);
    m->addWidget(imgModel, 0, Qt::AlignHCenter);
    lblModel = label(tabModel, QStringLiteral("lblModel"));
    lblModel->setAlignment(Qt::AlignCenter);
    m->addWidget(lblModel);
    m->addStretch(3);
    tabImage->addWidget(tabModel);

    tabUpdate = new QWidget;
    tabUpdate->setObjectName(QStringLiteral("tabUpdate"));
    auto *u = new QVBoxLayout(tabUpdate);
    auto *uTitle = label(tabUpdate, QStringLiteral("pageTitle"));
    uTitle->setAlignment(Qt::AlignCenter);
    texts.text(uTitle, TextoFixo("Atualização de Firmware"));
    u->addWidget(uTitle);
    firmwarePage = new TFirmwarePage(*m_controller, texts, m_surface, tabUpdate);
    // The firmware page's file dialog goes through askOpenPath, the same call the header's Open
    // uses.
    firmwarePage->askOpenPath = [this](const QString &filter) { return askOpenPath(filter); };
    // The header follows the transfer: off while the port is lent, back with the search.
    connect(&firmwarePage->transfer, &TFirmwareTransfer::portHandedOver, this,
            [this] { LayUpdate->setEnabled(false); });
    u->addWidget(firmwarePage, 1);
    tabImage->addWidget(tabUpdate);
    // Without a controller for a while: the ports probed, why each failed, and a port to pick.
    tabNoController = new QWidget;
    tabNoController->setObjectName(QStringLiteral("tabNoController"));
    auto *nc = new QVBoxLayout(tabNoController);
    nc->setContentsMargins(0, 0, 0, 0);
    noController = new TNoControllerPanel(texts, tabNoController);
    noController->setFixedSize(720, 430);
    nc->addWidget(noController, 0, Qt::AlignCenter);
    tabImage->addWidget(tabNoController);
    // Single shot: ResetToDisconnectedWindow starts it and OnIdentified stops it. After kDelayMs
    // with no controller, the panel replaces the search picture.
    m_searchClock.setSingleShot(true);
    m_searchClock.setInterval(TNoControllerPanel::kDelayMs);
    connect(&m_searchClock, &QTimer::timeout, this, [this] {
        // The panel is not shown once a controller is found, or when the home image already shows
        // something else, such as the offer or the firmware page.
        if (m_link->orvaneFound || tabImage->currentWidget() != tabGuardian)
            return;
        noController->ShowProbes(m_link->Scanner.lastProbes());
        tabImage->setCurrentWidget(tabNoController);
    });
    // New probe results refresh the panel only while it is on screen.
    connect(&m_link->Scanner, &TesselScanner::probesFinished, this, [this](const QList<PortProbe> &probes) {
        if (tabImage->currentWidget() == tabNoController)
            noController->ShowProbes(probes);
    });
    connect(noController, &TNoControllerPanel::portChosen, this, [this](const QString &port) {
        // The chosen port goes to the link. Clearing "searching" keeps the translated search line
        // (see connectCore) from overwriting this message on a language change.
        m_link->ConnectTo(port);
        lblStatus->setProperty("searching", false);
        lblStatus->setText(Traduzir(QStringLiteral("Tentando a porta ")) + port + QStringLiteral("..."));
    });
    // Postponing the offer drops the link to the disconnected state. Starting setup closes the
    // window through closeEvent.
    tabUpdateSuite = new TUpdatePage(texts);
    tabUpdateSuite->showMessageBox = [this](const QString &message) { showMessageBox(message); };
    connect(tabUpdateSuite, &TUpdatePage::postponed, this, [this] { m_link->ResetToDisconnected(); });
    connect(tabUpdateSuite, &TUpdatePage::setupStarted, this, &QWidget::close);
    tabImage->addWidget(tabUpdateSuite);

    // The read bar sits under tabImage and is shown only while a read is under way or about to
    // start.
    pbLoadPar = new TLoadProgress(TabLogo);
    pbLoadPar->setObjectName(QStringLiteral("pbLoadPar"));
    pbLoadPar->setFixedSize(520, 16);
    pbLoadPar->hide();
    col->addWidget(pbLoadPar, 0, Qt::AlignHCenter);
    tabMain->addWidget(TabLogo);
}

void TTesselSuite::buildMonitoring()
{
    TabMon = new QWidget;
    TabMon->setObjectName(QStringLiteral("TabMon"));
    auto *col = new QVBoxLayout(TabMon);
    auto *bar = new QHBoxLayout;
    sbLeft = new THeaderButton(QStringLiteral(":/assets/arrow-left.svg"), TabMon);
    sbRight = new THeaderButton(QStringLiteral(":/assets/arrow-right.svg"), TabMon);
    lblCenter = label(TabMon, QStringLiteral("lblCenter"));
    lblCenter->setAlignment(Qt::AlignCenter);
    bar->addWidget(sbLeft);
    bar->addWidget(lblCenter, 1);
    bar->addWidget(sbRight);
    btnTrend = new QPushButton(TabMon);
    btnTrend->setObjectName(QStringLiteral("btnTrend"));
    btnTrend->setCheckable(true);
    texts.text(btnTrend, TextoFixo("Tendências"));
    bar->addWidget(btnTrend);
    col->addLayout(bar);
    TabLeitura = new QStackedWidget(TabMon);
    // The three live views become pages 0 to 2 of TabLeitura in this order. EnterView maps views 1
    // to 3 onto them.
    for (QWidget **page : {&TabRede, &TabGMG, &TabMotor}) {
        *page = new QWidget;
        TabLeitura->addWidget(*page);
    }
    TabRede->setObjectName(QStringLiteral("TabRede"));
    TabGMG->setObjectName(QStringLiteral("TabGMG"));
    TabMotor->setObjectName(QStringLiteral("TabMotor"));
    TabTrend = new TTrendView(*m_trends, texts);
    // A recording is a CSV named after the trends and the day, not a parameter file.
    TabTrend->askSavePath = [this](const QString &filter) {
        const QString model = m_controller->identity.contrModel;
        // With no model, simplified() collapses the double space left where the model would be,
        // and trims the ends.
        const QString name = QStringLiteral("%1 %2 %3.csv")
                                 .arg(Traduzir(QStringLiteral("Tendências")), model,
                                      QDate::currentDate().toString(Qt::ISODate))
                                 .simplified();
        return AskSaveFile(this, filter, name, QStringLiteral("csv"));
    };
    TabTrend->showMessage = [this](const QString &message) {
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"), message);
    };
    TabLeitura->addWidget(TabTrend);
    col->addWidget(TabLeitura, 1);
    // The monitor screens fill the three view pages and add their own panel and alarm line under
    // the stack. tmrAlarmCycle is passed in for their use.
    monitor = new TMonitorScreens(*m_controller, texts, tmrAlarmCycle, TabRede, TabGMG, TabMotor, TabMon);
    col->addWidget(monitor->panel);
    col->addWidget(monitor->alarmLine);
    // clicked carries the new checked state, so a second click leaves the trends and returns to
    // the current view.
    connect(btnTrend, &QAbstractButton::clicked, this, [this](bool on) { ShowTrends(on); });
    // One point per poll: the live block already carries every value.
    connect(m_controller.get(), &TController::liveDataRead, m_trends.get(), [this] {
        // Each sample is stamped with the local time at which the live-data signal arrives.
        m_trends->AddSample(QDateTime::currentDateTime(), m_controller->Registro.data());
    });
    // A recording belongs to one controller's link; a new controller starts a new history.
    connect(m_link.get(), &TControllerConnection::resetToDisconnected, m_trends.get(),
            [this] { m_trends->StopRecording(); });
    // Identification clears the history, so every controller that answers, even the same one
    // again, starts an empty trend.
    connect(m_controller.get(), &TController::identified, m_trends.get(), [this] { m_trends->Clear(); });
    connect(sbLeft, &QAbstractButton::clicked, this, &TTesselSuite::sbLeftClick);
    connect(sbRight, &QAbstractButton::clicked, this, &TTesselSuite::sbRightClick);
    tabMain->addWidget(TabMon);

    // Lamps and engine gauges from the last copy, monitoring or not; the ticker's turns.
    connect(&timerLed, &QTimer::timeout, this, &TTesselSuite::timerLedTimer);
    connect(&tmrAlarmCycle, &QTimer::timeout, this, &TTesselSuite::tmrAlarmCycleTimer);
    // FLastBitIndex is copied after each live block and each alarm cycle, so the window keeps the
    // alarm ticker's position.
    connect(m_controller.get(), &TController::liveDataRead, monitor, [this] {
        monitor->OnLiveData();
        FLastBitIndex = m_controller->alarmTicker.FLastBitIndex;
    });
    connect(m_controller.get(), &TController::identityChanged, monitor, [this] {
        monitor->ApplyIdentity(m_controller->identity);
        TabTrend->ApplyTelas(m_controller->identity.telas);
    });
    // A new controller opens monitoring on its model's first view.
    connect(m_controller.get(), &TController::identified, this,
            [this] { telaAtual = m_controller->identity.firstView; });
}

void TTesselSuite::buildPreferences()
{
    tabPrefs = new QWidget;
    tabPrefs->setObjectName(QStringLiteral("tabPrefs"));
    auto *outer = new QVBoxLayout(tabPrefs);
    idioma = new QWidget(tabPrefs);
    idioma->setObjectName(QStringLiteral("idioma"));
    idioma->setFixedSize(560, 380);
    outer->addWidget(idioma, 0, Qt::AlignCenter);

    auto *col = new QVBoxLayout(idioma);
    col->setContentsMargins(28, 18, 18, 28);
    col->setSpacing(0);
    auto *top = new QHBoxLayout;
    auto *title = label(idioma, QStringLiteral("pageTitle"));
    texts.text(title, TextoFixo("Preferências"));
    top->addWidget(title, 1);
    Circle3 = new TCloseCircle(idioma);
    Circle3->setFixedSize(28, 28);
    top->addWidget(Circle3);
    col->addLayout(top);
    // Adds a one-pixel separator line to the Preferences column.
    const auto rule = [&] {
        auto *line = new QWidget(idioma);
        line->setObjectName(QStringLiteral("prefsRule"));
        line->setFixedHeight(1);
        col->addWidget(line);
    };
    col->addSpacing(14);
    rule();
    col->addStretch(1);

    // Languages and scales share three columns, so each radio sits under a flag.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    // Each flag button goes in row 0 and its language name in row 1 of the same column. The
    // buttons are checkable so that SelectLanguage can mark the one in use.
    const auto flag = [&](THeaderButton *&b, int column, const char *name, const char *file, const QString &language) {
        b = new THeaderButton(QStringLiteral(":/assets/%1.svg").arg(QLatin1String(file)), idioma);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(104, 76);
        b->setCheckable(true);
        grid->addWidget(b, 0, column, Qt::AlignHCenter);
        auto *l = label(idioma, QStringLiteral("flagName"));
        l->setText(language);
        l->setAlignment(Qt::AlignCenter);
        grid->addWidget(l, 1, column);
    };
    // Each language is named in its own language.
    flag(Layout22, 0, "Layout22", "flag-pt", QStringLiteral("Português BR"));
    flag(Layout20, 1, "Layout20", "flag-en", QStringLiteral("English"));
    flag(Layout23, 2, "Layout23", "flag-es", QStringLiteral("Español"));
    // Equal stretch keeps the three columns the same width, so the scale radios below line up
    // under the flags.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    col->addLayout(grid);
    col->addStretch(1);
    rule();
    col->addStretch(1);

    auto *scale = new QGridLayout;
    scale->setHorizontalSpacing(10);
    // The group makes the three radios exclusive. Because toggled fires both for the radio turned
    // off and for the one turned on, the handlers below act only when "on" is true.
    auto *group = new QButtonGroup(idioma);
    int column = 0;
    for (QRadioButton **rb : {&rbUINormal, &rbUIConfortable, &rbUIBig}) {
        *rb = new QRadioButton(idioma);
        group->addButton(*rb);
        scale->addWidget(*rb, 0, column, Qt::AlignHCenter);
        // Columns run 0, 1 and 2 for Normal, Comfortable and Big.
        scale->setColumnStretch(column++, 1);
    }
    texts.text(rbUINormal, TextoFixo("Normal"));
    texts.text(rbUIConfortable, TextoFixo("Confortável"));
    texts.text(rbUIBig, TextoFixo("Industrial"));
    col->addLayout(scale);
    col->addStretch(1);

    connect(Layout22, &QAbstractButton::clicked, this, &TTesselSuite::Layout22Click);
    connect(Layout20, &QAbstractButton::clicked, this, &TTesselSuite::Layout20Click);
    connect(Layout23, &QAbstractButton::clicked, this, &TTesselSuite::Layout23Click);
    connect(rbUINormal, &QRadioButton::toggled, this, [this](bool on) { if (on) rbUINormalChange(); });
    connect(rbUIConfortable, &QRadioButton::toggled, this, [this](bool on) { if (on) rbUIConfortableChange(); });
    connect(rbUIBig, &QRadioButton::toggled, this, [this](bool on) { if (on) rbUIBigChange(); });
    connect(Circle3, &QAbstractButton::clicked, this, [this] {
        // Leaving Preferences by its close mark resumes polling as the other ways out do.
        m_link->Update = false;
        // Returns to the page LayPrefsClick remembered, or stays put when none was remembered.
        ShowPage(tabRetorno);
    });
    tabMain->addWidget(tabPrefs);
}

void TTesselSuite::buildPopUps()
{
    tabMessage = new QWidget;
    tabMessage->setObjectName(QStringLiteral("tabMessage"));
    auto *outer = new QVBoxLayout(tabMessage);
    TabPopUp = new QStackedWidget(tabMessage);
    TabPopUp->setObjectName(QStringLiteral("TabPopUp"));
    // All pop-ups share one fixed 620 × 360 frame centred in tabMessage; TabPopUp's current page
    // decides which one shows.
    TabPopUp->setFixedSize(620, 360);
    outer->addWidget(TabPopUp, 0, Qt::AlignCenter);

    // The password warning is the first page added, so TabPopUp shows it until another is
    // selected.
    tabPwdWarn = new QWidget;
    tabPwdWarn->setObjectName(QStringLiteral("tabPwdWarn"));
    auto *col = new QVBoxLayout(tabPwdWarn);
    col->setContentsMargins(28, 16, 16, 24);
    auto *top = new QHBoxLayout;
    auto *heading = label(tabPwdWarn, QStringLiteral("pageTitle"));
    texts.text(heading, TextoFixo("Aviso!"));
    top->addWidget(heading, 1);
    auto *close = new TCloseCircle(tabPwdWarn);
    close->setFixedSize(28, 28);
    top->addWidget(close);
    col->addLayout(top);
    // Each paragraph is registered by key, so it is retranslated when the language changes.
    for (const char *key : {TextoFixo("Parâmetros protegidos por senha!"),
                            TextoFixo("Alguns parâmetros do controlador estão protegidos por senha. Para que seja possível editá-los é necessário entrar com uma senha válida."),
                            TextoFixo("Se optar por entrar sem senha, os parâmetros protegidos poderão ser visualizados mas não editados.")}) {
        auto *l = new QLabel(tabPwdWarn);
        l->setWordWrap(true);
        texts.text(l, key);
        col->addWidget(l);
    }
    auto *buttons = new QHBoxLayout;
    auto *withPassword = new QPushButton(tabPwdWarn);
    withPassword->setObjectName(QStringLiteral("btnPwdEnter"));
    texts.text(withPassword, TextoFixo("Entre com a senha!"));
    auto *without = new QPushButton(tabPwdWarn);
    without->setObjectName(QStringLiteral("btnSemSenha"));
    texts.text(without, TextoFixo("Entrar sem senha"));
    buttons->addWidget(withPassword);
    buttons->addWidget(without);
    col->addLayout(buttons);
    TabPopUp->addWidget(tabPwdWarn);
    // Closing returns to tabRetorno without reading anything.
    connect(close, &QAbstractButton::clicked, this, &TTesselSuite::ClosePopUp);
    connect(without, &QAbstractButton::clicked, this, &TTesselSuite::EntrarSemSenhaClick);
    connect(withPassword, &QAbstractButton::clicked, this,
            [this] { OpenPasswordKeypad(*this, *m_keypad, TPasswordKeypad::kUnlock); });
    BuildPasswordPopups(*this, *m_keypad);
    tabMain->addWidget(tabMessage);
}

void TTesselSuite::connectCore()
{
    connect(m_link.get(), &TControllerConnection::resetToDisconnected, this,
            &TTesselSuite::ResetToDisconnectedWindow);
    // The search's line follows the language while it shows.
    texts.custom(lblStatus, TextoFixo("Buscando controlador..."), [this](const QString &text) {
        // The hook runs on every language change. The property gates it, so a port message or a
        // cleared line is not replaced by the search text.
        if (lblStatus->property("searching").toBool())
            lblStatus->setText(text);
    });
    connect(m_link.get(), &TControllerConnection::searching, this, [this] {
        // Marks lblStatus as showing the search line, for the language hook above.
        lblStatus->setProperty("searching", true);
        // After a drop the window says so until a controller answers again.
        lblStatus->setText((m_linkLost ? Traduzir(QStringLiteral("Conexão com o controlador perdida.")) +
                                             QLatin1Char(' ')
                                       : QString()) +
                           Traduzir(QStringLiteral("Buscando controlador...")));
    });
    connect(m_link.get(), &TControllerConnection::lost, this, [this] {
        // A drop after the close was confirmed belongs to the window's own shutdown, so it is not
        // reported on the next search.
        if (!m_closeConfirmed)
            m_linkLost = true;
    });
    connect(m_controller.get(), &TController::storeSourceChanged, this, &TTesselSuite::ShowStoreInHeader);
    connect(m_controller.get(), &TController::keptStoreRestored, this, [this] {
        // The kept edits are still unsent, so Save is enabled and the parameter page reopens on
        // its landing page.
        LaySave->setEnabled(true);
        parameters->ShowLandingPage();
        ShowPage(TabPar);
        TNote::Show(m_surface, Traduzir(QStringLiteral("Controlador reconectado: as alterações não enviadas foram mantidas.")));
    });
    connect(m_controller.get(), &TController::keptStoreForeign, this, &TTesselSuite::OnKeptStoreForeign);
    connect(m_controller.get(), &TController::sendFinished, this, [this] {
        TNote::Show(m_surface, Traduzir(QStringLiteral("Parâmetros enviados ao controlador.")));
    });
    // The failed block's start number is shown before the reason, as in "start: reason".
    connect(m_controller.get(), &TController::sendFailed, this, [this](quint16 start, const QString &reason) {
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Falha ao enviar parâmetros ao controlador.")) +
                             QStringLiteral("\n%1: %2").arg(start).arg(reason));
    });
    connect(m_controller.get(), &TController::writeOutcome, this,
            [this](const QString &what, bool ok, const QString &reason) {
                if (ok) {
                    TNote::Show(m_surface, Traduzir(QStringLiteral("Gravado no controlador: ")) + Traduzir(what));
                    return;
                }
                // Failures get a modal dialog, while successes only get a note. The reason line is
                // added only when there is one.
                TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                                 Traduzir(QStringLiteral("O controlador não confirmou: ")) + Traduzir(what) +
                                     (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
            });
    connect(m_controller.get(), &TController::sendRefused, this, [this](const QString &reason) {
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"), reason);
    });
    // The header is off while the port is lent to raw traffic (firmware, logo).
    connect(m_link.get(), &TControllerConnection::rawTrafficStarted, this, [this] { LayHeader->setEnabled(false); });
    connect(m_link.get(), &TControllerConnection::monitoringTick, this, [this] { ShowPage(TabMon); });
    connect(m_controller.get(), &TController::identified, this, &TTesselSuite::OnIdentified);
    connect(m_controller.get(), &TController::identityChanged, this, &TTesselSuite::OnIdentityChanged);
    connect(m_controller.get(), &TController::deviceIdChanged, this,
            [this](const QString &id) { devID->setText(id); });
    connect(m_controller.get(), &TController::treeEnablesChanged, this,
            [this] { parameters->ApplyFeatures(m_controller->features); });
    connect(m_controller.get(), &TController::changesDetected, this,
            [this](bool, bool enable) { laySend->setEnabled(enable); });
    connect(m_controller.get(), &TController::parameterReadStarted, this, [this] {
        pbLoadPar->show();
        // The bar runs over kReadDurationMs from whatever value it shows, so a bar already reset
        // starts from 0.
        pbLoadPar->runTo100();
    });
    connect(m_controller.get(), &TController::parametersLoaded, this, [this] {
        // A completed read matches the controller. Send stays off until changesDetected says
        // otherwise, and the bar is hidden and reset for the next read.
        LaySave->setEnabled(true);
        laySend->setEnabled(false);
        pbLoadPar->hide();
        pbLoadPar->reset();
        parameters->ShowLandingPage();
        ShowPage(TabPar);
    });
    // A read that stopped half-way says where; the store it would have replaced is back.
    connect(m_controller.get(), &TController::parameterChainStopped, this, [this](quint16 start, const QString &why) {
        pbLoadPar->hide();
        pbLoadPar->reset();
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("A leitura dos parâmetros parou no bloco %1: %2")).arg(start).arg(why));
    });
    connect(m_controller.get(), &TController::storeRestoredAfterRead, this, [this] {
        // Nothing is shown when the restored store was never loaded.
        if (!m_controller->loaded)
            return;
        LaySave->setEnabled(true);
        parameters->ShowLandingPage();
        TNote::Show(m_surface,
                    Traduzir(QStringLiteral("A leitura não terminou: os valores de antes da leitura foram mantidos.")));
    });
    connect(m_controller.get(), &TController::passwordRequired, this, [this](int origin) {
        // Asked again over the pop-up, the page to return to stays the first one.
        if (tabMain->currentWidget() != tabMessage)
            tabRetorno = tabMain->currentWidget();
        // The origin picks the pop-up: the file-open origin gets tabOpenPar, and any other gets
        // the warning with its two choices.
        TabPopUp->setCurrentWidget(origin == TPasswordKeypad::kOriginFile ? tabOpenPar : tabPwdWarn);
        ShowPage(tabMessage);
    });
    connect(m_controller.get(), &TController::sendIncompatible, this, [this] {
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Controlador incompatível com o arquivo aberto")));
    });
    connect(m_controller.get(), &TController::parameterFileOpened, this, [this] {
        // A file's values arrive all at once, so the bar is set full without animation.
        pbLoadPar->setValueNow(100);
        LaySave->setEnabled(true);
        laySend->setEnabled(false);
        // Reading needs a controller: offline the button stays off.
        LayDown->setEnabled(m_link->orvaneFound);
        parameters->ShowLandingPage();
        ShowPage(TabPar);
    });
}

// A null page, for example tabRetorno before anything was remembered, leaves the current page as
// it is.
void TTesselSuite::ShowPage(QWidget *page)
{
    if (page)
        tabMain->setCurrentWidget(page);
}

// ---------------------------------------------------------------- start-up

void TTesselSuite::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first show event loads the scale; later ones keep the current geometry.
    if (!m_shown) {
        m_shown = true;
        LoadLayoutSetting();
        // Whatever the saved scale, the window starts whole on the screen.
        setGeometry(FitOnScreen(geometry(), availableArea()));
    }
}

void TTesselSuite::LoadLayoutSetting()
{
    // With no config file, FScale is 0 and no radio is checked, so the window keeps its
    // constructed size.
    if (!config::ConfigFileExists()) {
        FScale = 0;
        return;
    }
    // A missing key reads as "0", the normal scale.
    const QString text = config::ReadSetting(QString::fromLatin1(config::kLayoutKey), QStringLiteral("0"));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok) {
        // Reported, and the scale stays as it is.
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         QStringLiteral("Layout: '%1' is not a whole number").arg(text));
        return;
    }
    // Any whole number is accepted. 2 picks Big, 1 Comfortable and anything else Normal; a saved 7
    // checks Normal, whose handler then sets FScale to 0.
    FScale = quint8(value);
    QRadioButton *rb = value == 2 ? rbUIBig : value == 1 ? rbUIConfortable : rbUINormal;
    if (rb->isChecked()) {
        // No change event for a box already checked: apply its scale here, as
        // its own index, so that only 0, 1 or 2 is ever written back.
        if (rb == rbUIBig)
            rbUIBigChange();
        else if (rb == rbUIConfortable)
            rbUIConfortableChange();
        else
            rbUINormalChange();
    } else {
        // Checking the radio fires toggled. Its handler sets FScale to the radio's index, applies
        // the factor and writes the index back.
        rb->setChecked(true);
    }
}

void TTesselSuite::LoadLanguageSetting()
{
    // Any saved value other than Portuguese or Spanish gives English.
    switch (config::SavedLanguage()) {
    case lgPortuguese: SelectPortuguese(); break;
    case lgSpanish: SelectSpanish(); break;
    default: SelectEnglish(); break;
    }
}

void TTesselSuite::Splash()
{
    // The home page starts on the search picture with the "checking for updates" line.
    // ResetToDisconnectedWindow hides that line later.
    tabImage->setCurrentWidget(tabGuardian);
    lblCheck->show();
    ShowPage(TabLogo);
    // The search for a controller waits for the check; with nothing newer
    // (or any failure) it starts at once, otherwise after the offer.
    m_versionCheck->CheckForUpdate(TVersionCheck::GetProgramVersion(), FLanguage);
}

// ---------------------------------------------------------------- scale

void TTesselSuite::ApplyUiScale(double factor)
{
    if (!(factor >= 0.5)) // below 0.5 or not a number
        factor = 1.0;
    const QRect old = geometry();
    // The factor is single precision, the products are not: 1.4 gives 1531 x 1007.
    const double f = double(float(factor));
    const int w = int(std::trunc(f * kClientWidth));
    const int h = int(std::trunc(f * kClientHeight));
    // The new size keeps the old centre: left is the old centre's x less half the new width, and
    // the same holds for top.
    const int left = old.left() + old.width() / 2 - w / 2;
    const int top = old.top() + old.height() / 2 - h / 2;
    setGeometry(FitOnScreen(QRect(left, top, w, h), availableArea()));
    // FScale is written rather than the factor, so the setting holds an index.
    config::WriteSetting(QString::fromLatin1(config::kLayoutKey), QString::number(FScale));
    // Ends on the page remembered before Preferences; with none remembered, the page stays.
    ShowPage(tabRetorno);
}

QRect TTesselSuite::availableArea() const
{
    // Uses the window's own screen, or the primary screen otherwise. With neither, the empty rect
    // makes FitOnScreen leave the wanted rect unchanged.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

QRect TTesselSuite::FitOnScreen(const QRect &wanted, const QRect &available)
{
    if (available.isEmpty())
        return wanted;
    QSize size = wanted.size();
    // A scale the screen cannot hold is shown at the largest that fits, so the
    // top bar and the header stay within reach.
    if (size.width() > available.width() || size.height() > available.height()) {
        // Whole pixels, the limiting side filled exactly.
        if (qint64(available.width()) * kClientHeight >= qint64(available.height()) * kClientWidth)
            size = QSize(int(qint64(available.height()) * kClientWidth / kClientHeight), available.height());
        else
            size = QSize(available.width(), int(qint64(available.width()) * kClientHeight / kClientWidth));
    }
    // The fitted rect keeps the wanted centre. Clamping then pulls it inside the free area;
    // because the rect is no larger than that area by now, each clamp's lower bound never exceeds
    // its upper one.
    QRect r(wanted.left() + wanted.width() / 2 - size.width() / 2, wanted.top() + wanted.height() / 2 - size.height() / 2,
            size.width(), size.height());
    r.moveLeft(std::clamp(r.left(), available.left(), available.left() + available.width() - r.width()));
    r.moveTop(std::clamp(r.top(), available.top(), available.top() + available.height() - r.height()));
    return r;
}

void TTesselSuite::ApplyScaleIndex(quint8 index, double factor)
{
    FScale = index;
    ApplyUiScale(factor);
    // Update goes back to false after the scale is applied, as it does on the other ways out of
    // Preferences.
    m_link->Update = false;
}

void TTesselSuite::rbUINormalChange()
{
    ApplyScaleIndex(0, 1.0);
}

void TTesselSuite::rbUIConfortableChange()
{
    ApplyScaleIndex(1, 1.25);
}

void TTesselSuite::rbUIBigChange()
{
    ApplyScaleIndex(2, 1.4);
}

void TTesselSuite::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The view follows the window, and its own resizeEvent rescales the surface.
    m_view->setGeometry(rect());
    QPainterPath path;
    // The corners are rounded with kCornerRadius. The path is flattened to a polygon because the
    // mask is a region, which holds no curves.
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    // After each resize, the "modulo" entry of the parameter tree is expanded again, if it exists.
    if (QTreeWidgetItem *modulo = parameters->entry(QStringLiteral("modulo")))
        modulo->setExpanded(true);
}

// ---------------------------------------------------------------- preferences and language

void TTesselSuite::LayPrefsClick()
{
    // A second click while Preferences is showing does nothing, so tabRetorno is never set to
    // Preferences itself.
    if (tabMain->currentWidget() == tabPrefs)
        return;
    tabRetorno = tabMain->currentWidget();
    ShowPage(tabPrefs);
    // Update is true only while Preferences is open. Each way out shown here (close mark, a flag,
    // a scale) sets it back to false.
    m_link->Update = true;
}

void TTesselSuite::SelectLanguage(int language, int flagX)
{
    FLanguage = language;
    // The controller receives the language before the window's texts are refreshed.
    m_controller->SelectLanguage(language);
    ApplyLanguage();
    // Flag offsets step by 56: 0 for Portuguese, 56 for English and 112 for Spanish.
    LayPrefs->setStripOffset(flagX);
    // Preferences mark the language in use.
    Layout22->setChecked(language == lgPortuguese);
    Layout20->setChecked(language == lgEnglish);
    Layout23->setChecked(language == lgSpanish);
}

void TTesselSuite::SelectPortuguese()
{
    SelectLanguage(lgPortuguese, 0);
}

void TTesselSuite::SelectEnglish()
{
    SelectLanguage(lgEnglish, 56);
}

void TTesselSuite::SelectSpanish()
{
    SelectLanguage(lgSpanish, 112);
}

void TTesselSuite::ApplyLanguage()
{
    texts.applyAll();
    // Model-dependent texts follow the language too.
    OnIdentityChanged();
    // The monitoring title and the page under Preferences follow too, not only what is on screen.
    if (tabMain->currentWidget() == TabMon && btnTrend->isChecked())
        ShowTrends(true);
    else
        EnterView(telaAtual);
    // The parameter screen retranslates last, after the views and identity texts.
    parameters->Retranslate();
}

void TTesselSuite::ReturnFromLanguage()
{
    // Back on the home page with moduloConectado at 0, the picture resets to the search one,
    // unless the update offer or the no-controller panel is showing.
    m_link->Update = false;
    // The update offer stays where it is: only its own buttons lead on.
    if (tabRetorno == TabLogo && m_link->moduloConectado == 0 && tabImage->currentWidget() != tabUpdateSuite &&
        tabImage->currentWidget() != tabNoController)
        tabImage->setCurrentWidget(tabGuardian);
    ShowPage(tabRetorno);
}

void TTesselSuite::Layout22Click()
{
    SelectPortuguese();
    ReturnFromLanguage();
}

void TTesselSuite::Layout20Click()
{
    SelectEnglish();
    ReturnFromLanguage();
}

void TTesselSuite::Layout23Click()
{
    SelectSpanish();
    ReturnFromLanguage();
}

// ---------------------------------------------------------------- link

void TTesselSuite::ResetToDisconnectedWindow()
{
    // Restarts the wait before the no-controller panel replaces the search picture.
    m_searchClock.start();
    // A transfer's outcome stays on its page until the user leaves it.
    tabImage->setCurrentWidget(firmwarePage->holdsOutcome() ? tabUpdate : tabGuardian);
    imgBrand->show();
    lblCheck->hide();
    contrId->hide();
    devID->clear();
    header1->clear();
    // Open and Save keep their state, so a store read earlier or opened from a file can still be
    // saved offline.
    for (THeaderButton *b : {LayMon, LayDown, laySend, LayUpdate})
        b->setEnabled(false);
    // Turns the header back on after raw traffic or the firmware page turned it off.
    LayHeader->setEnabled(true);
    sbLeft->hide();
    // Reset stops any running animation before the bar is hidden.
    pbLoadPar->reset();
    pbLoadPar->hide();
    parameters->ShowLandingPage();
    ShowPage(TabLogo);
    // An opened file stays named while no controller is linked.
    ShowStoreInHeader();
}

void TTesselSuite::OnIdentified()
{
    // Clears the drop flag, so the next search line starts without the "connection lost" message.
    m_linkLost = false;
    m_searchClock.stop();
    contrId->show();
    LayMon->setEnabled(true);
    LayDown->setEnabled(true);
    LayHeader->setEnabled(true);
    LayUpdate->setEnabled(true);
    lblStatus->setProperty("searching", false);
    lblStatus->clear();
    if (firmwarePage->holdsOutcome()) {
        // With a firmware outcome on screen, the page is told which controller answered, and the
        // home image and page do not change.
        firmwarePage->NoteIdentified(m_controller->idLine);
        return;
    }
    tabImage->setCurrentWidget(tabModel);
    // Preferences and pop-ups stay in front; their ways out still lead back through tabRetorno.
    if (tabMain->currentWidget() != tabPrefs && tabMain->currentWidget() != tabMessage)
        ShowPage(TabLogo);
}

void TTesselSuite::OnIdentityChanged()
{
    const TIdentity &id = m_controller->identity;
    // telas is kept for the arrow rules in EnterView.
    telas = id.telas;
    parameters->ApplyFeatures(m_controller->features);
    const QString picture = modelPicture(id);
    imgModel->setPath(picture);
    parameters->SetLandingPicture(picture);
    lblModel->setText(m_controller->idLine);
    // The module text is set only when both the identification line and the model are known.
    if (!m_controller->idLine.isEmpty() && !id.contrModel.isEmpty())
        parameters->SetModuloText(m_controller->idLine);
    ShowStoreInHeader();
}

void TTesselSuite::ShowStoreInHeader()
{
    const TController &c = *m_controller;
    // An opened file names itself and shows the identification block even offline. Otherwise
    // header1 takes the identification line only when it and the model are both known, and keeps
    // its old text if not.
    if (c.storeSource == TStoreSource::File) {
        header1->setText(c.StoreDescription());
        contrId->show();
        return;
    }
    if (!c.idLine.isEmpty() && !c.identity.contrModel.isEmpty())
        header1->setText(c.idLine);
}

// ---------------------------------------------------------------- header buttons

void TTesselSuite::LayDownClick()
{
    // Unsaved changes are offered for saving first; ReadAll's outcome then picks the page.
    AskUnsavedChanges([this] { ShowReadOutcome(m_controller->ReadAll()); });
}

void TTesselSuite::AskUnsavedChanges(const std::function<void()> &proceed)
{
    if (!m_controller->HasUnsavedChanges()) {
        proceed();
        return;
    }
    TNeoDialog::Ask(m_surface, QStringLiteral("Tessel Suite"),
                    Traduzir(QStringLiteral("Há alterações que não foram enviadas ao controlador nem salvas em arquivo.")),
                    {Traduzir(QStringLiteral("Salvar")), Traduzir(QStringLiteral("Descartar")),
                     Traduzir(QStringLiteral("Cancelar"))},
                    [this, proceed](int choice) {
                        // Choices are 0 Save, 1 Discard and 2 Cancel. Cancel stops, Save goes on
                        // only when the file was actually written (a cancelled dialog counts as
                        // not written), and Discard goes straight on.
                        if (choice == 2 || (choice == 0 && !SaveStoreToFile()))
                            return;
                        proceed();
                    });
}

void TTesselSuite::ShowReadOutcome(TReadOutcome outcome)
{
    switch (outcome) {
    // A read has begun: any firmware outcome is released and the home page shows the bar reset to
    // 0. parameterReadStarted sets it running.
    case TReadOutcome::Started:
        if (firmwarePage->holdsOutcome()) {
            firmwarePage->ReleaseOutcome();
            tabImage->setCurrentWidget(tabModel);
        }
        pbLoadPar->reset();
        pbLoadPar->show();
        ShowPage(TabLogo);
        break;
    case TReadOutcome::Reloaded:
        // The values are already at hand, so the parameter page opens directly.
        parameters->ShowLandingPage();
        ShowPage(TabPar);
        break;
    case TReadOutcome::PasswordRequired:
    // Neither outcome changes the page here.
    case TReadOutcome::NoLink:
        break;
    }
}

void TTesselSuite::EntrarSemSenhaClick()
{
    ClosePopUp();
    // Reads in view mode. If the read does not start, the parameter page shows whatever the store
    // holds.
    if (m_controller->ReadAllViewMode() == TReadOutcome::Started) {
        pbLoadPar->reset();
        pbLoadPar->show();
        ShowPage(TabLogo);
    } else {
        ShowPage(TabPar);
    }
}

void TTesselSuite::ClosePopUp()
{
    // Falls back to the home page when tabRetorno holds no page.
    ShowPage(tabRetorno ? tabRetorno.data() : TabLogo);
}

void TTesselSuite::btnDemoClick()
{
    // A click from inside a pop-up keeps the page remembered before the first pop-up.
    if (tabMain->currentWidget() != tabMessage)
        tabRetorno = tabMain->currentWidget();
    TabPopUp->setCurrentWidget(tabDemo);
    ShowPage(tabMessage);
}

void TTesselSuite::StartDemo(const TDemoChoice &choice)
{
    // Nothing opens a port before the start-up check has let the search begin.
    if (m_link->phase() == TLinkPhase::Idle) {
        // Retries once on the next searching signal, through a zero-delay timer so that it runs
        // after that signal's other handlers.
        connect(m_link.get(), &TControllerConnection::searching, this,
                [this, choice] { QTimer::singleShot(0, this, [this, choice] { StartDemo(choice); }); },
                Qt::SingleShotConnection);
        return;
    }
    QString error;
    // A failure is shown with the reason Start reports.
    if (!m_demo->Start(choice, &error))
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Não foi possível iniciar a demonstração")) + QStringLiteral("\n") + error);
}

void TTesselSuite::laySendClick()
{
    // Send is disabled at once, so a second click cannot start another comparison; changesDetected
    // decides when it comes back.
    laySend->setEnabled(false);
    // View-only values or another model's file: refused before anything is read.
    if (!m_controller->SendAllowed())
        return;
    // The controller's held values are fetched first. Nothing is written until the user confirms
    // in the changes dialog.
    FetchHeldParameters(*m_controller, this, [this](bool ok, const TParamArray &held, const QString &error) {
        if (!ok) {
            TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                             Traduzir(QStringLiteral("Não foi possível comparar com o controlador; nada foi enviado.")) +
                                 QStringLiteral("\n") + error);
            return;
        }
        TController &c = *m_controller;
        const catalogue::TSet store = catalogue::SetOf(c);
        // "was" is the store with the controller's held parameters in place of its own, so each
        // row sets the controller's value against the store's.
        catalogue::TSet was = store;
        was.data.Parametro = held;
        // The file name is listed only when the store came from a file.
        catalogue::TChangeList list{ControllerLine(), c.storeSource == TStoreSource::File ? c.storeFile : QString(),
                                    QDateTime::currentDateTime(),
                                    catalogue::WriteChanges(was, store, &c.oldFer, &c.feriado)};
        if (list.rows.isEmpty()) {
            TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                             Traduzir(QStringLiteral("Nada a enviar: o controlador já tem estes valores.")));
            return;
        }
        ShowChanges(Traduzir(QStringLiteral("Alterações a enviar ao controlador")), list,
                    Traduzir(QStringLiteral("Novo valor")), Traduzir(QStringLiteral("Enviar")),
                    [this] { m_controller->SendAll(); });
    });
}

QString TTesselSuite::ControllerLine() const
{
    const TController &c = *m_controller;
    // Another model's file describes itself in the identification line, not the controller.
    QString line = c.moduloAberto == m_link->moduloConectado ? c.idLine : QString();
    if (!c.device_id.isEmpty())
        line += (line.isEmpty() ? QString() : QStringLiteral(" — ")) + c.device_id;
    return line;
}

void TTesselSuite::ShowChanges(const QString &title, const catalogue::TChangeList &list, const QString &newHeading,
                               const QString &proceedText, const std::function<void()> &proceed)
{
    // The dialog answers with "go", and proceed runs only when it is true. The dialog's save hook
    // names the list through askSaveListPath.
    TChangesDialog *dialog = TChangesDialog::Show(m_surface, title, list, newHeading, proceedText, [proceed](bool go) {
        if (go)
            proceed();
    });
    dialog->askSavePath = [this](const QString &filter, const QString &extension) {
        return askSaveListPath(filter, extension);
    };
}

void TTesselSuite::CompareFileBeforeOpening(const TParameterFileData &data, const QString &path,
                                            const std::function<void()> &apply)
{
    // Offline, or another model's file (Send refuses it): nothing to compare with.
    if (!ControllerConnected(*m_controller) || ModuleIdentity(data.Hold.data()) != m_link->moduloConectado) {
        apply();
        return;
    }
    FetchHeldParameters(*m_controller, this, [this, data, path, apply](bool ok, const TParamArray &held, const QString &error) {
        if (!ok) {
            // The comparison is a help: the file opens, and the reason is said.
            apply();
            TNote::Show(m_surface, error);
            return;
        }
        const catalogue::TSet file = catalogue::SetOf(data);
        // The held parameters replace the baseline's own. Its other fields come from the store
        // when it belongs to the controller, and otherwise from the file itself, so those fields
        // are equal on both sides.
        catalogue::TSet was = StoreIsControllersOwn(*m_controller) ? catalogue::SetOf(*m_controller) : file;
        was.data.Parametro = held;
        const catalogue::TChangeList list{ControllerLine(), path, QDateTime::currentDateTime(),
                                          catalogue::WriteChanges(was, file)};
        // When nothing differs, the file opens at once with a note saying so.
        if (list.rows.isEmpty()) {
            apply();
            TNote::Show(m_surface, Traduzir(QStringLiteral("O arquivo tem os mesmos valores do controlador.")));
            return;
        }
        ShowChanges(Traduzir(QStringLiteral("Arquivo comparado com o controlador")), list,
                    Traduzir(QStringLiteral("No arquivo")), Traduzir(QStringLiteral("Abrir arquivo")), apply);
    });
}

QString TTesselSuite::saveFilter()
{
    return Traduzir(QStringLiteral("Parâmetros")) + QStringLiteral(" (.par) (*.par)");
}

QString TTesselSuite::openFilter() const
{
    // Before the first successful save in this run, the open filter accepts both ".Par" and
    // ".par"; after it, the translated save filter is used.
    return m_saved ? saveFilter() : QStringLiteral("Parametros TesselSeries (*.Par *.par)");
}

void TTesselSuite::LaySaveClick()
{
    SaveStoreToFile();
}

bool TTesselSuite::SaveStoreToFile()
{
    // Returns false on a cancelled dialog or a failed write, and AskUnsavedChanges takes either as
    // "do not go on".
    const QString chosen = askSavePath(saveFilter());
    if (chosen.isEmpty())
        return false;
    QString written, error;
    if (!m_controller->SaveParameterFile(chosen, &written, &error)) {
        TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                         Traduzir(QStringLiteral("Erro ao salvar arquivo")) + QStringLiteral("\n") + error);
        return false;
    }
    m_saved = true;
    TNote::Show(m_surface, Traduzir(QStringLiteral("Parâmetros salvos em ")) + QFileInfo(written).fileName());
    return true;
}

void TTesselSuite::OnKeptStoreForeign()
{
    TNeoDialog::Ask(m_surface, QStringLiteral("Tessel Suite"),
                    Traduzir(QStringLiteral("Outro controlador foi conectado. Salvar em arquivo as alterações não enviadas?")),
                    {Traduzir(QStringLiteral("Salvar")), Traduzir(QStringLiteral("Descartar"))}, [this](int choice) {
                        // Any choice other than Save (index 0) drops the kept store.
                        if (choice != 0) {
                            m_controller->DropKeptStore();
                            return;
                        }
                        const QString chosen = askSavePath(saveFilter());
                        QString written, error;
                        if (chosen.isEmpty()) {
                            // Asked again rather than lost by a slip.
                            OnKeptStoreForeign();
                            return;
                        }
                        if (!m_controller->SaveKeptStore(chosen, &written, &error)) {
                            TNeoDialog::Show(m_surface, QStringLiteral("Tessel Suite"),
                                             Traduzir(QStringLiteral("Erro ao salvar arquivo")) + QStringLiteral("\n") + error,
                                             [this] { OnKeptStoreForeign(); });
                            return;
                        }
                        TNote::Show(m_surface, Traduzir(QStringLiteral("Parâmetros salvos em ")) +
                                                   QFileInfo(written).fileName());
                    });
}

void TTesselSuite::layOpenClick()
{
    // Leaving the update offer for a file is "later": the search starts.
    if (tabImage->currentWidget() == tabUpdateSuite && tabMain->currentWidget() == TabLogo)
        m_link->ResetToDisconnected();
    if (m_controller->FRequestPWD && !m_controller->senhaOk) {
        // The password comes first; the keypad goes on with the open.
        emit m_controller->passwordRequired(7);
        return;
    }
    AskUnsavedChanges([this] { OpenParameterFileNow(); });
}

void TTesselSuite::OpenParameterFileNow()
{
    const QString path = askOpenPath(openFilter());
    if (path.isEmpty())
        return;
    TParameterFileData data;
    QString error;
    if (!ReadParameterFile(path, data, &error)) {
        showMessageBox(Traduzir(QStringLiteral("Erro ao carregar arquivo")) + QStringLiteral("\n") + error);
        return;
    }
    // The parsed data and path are captured by value, so the copies outlive this call while the
    // dialogs wait.
    const auto applyNow = [this, data, path] {
        // Drops a read still under way: the store is the file's alone.
        pbLoadPar->hide();
        m_controller->ApplyParameterFile(data, path);
    };
    // The chain is: confirm an incomplete file, compare it with the controller, then apply. Each
    // step runs only when the one before lets it.
    const auto apply = [this, data, path, applyNow] { CompareFileBeforeOpening(data, path, applyNow); };
    if (data.missingKeys.isEmpty()) {
        apply();
        return;
    }
    // A file cut short: what it lacks would be sent as zeros.
    TNeoDialog::Ask(m_surface, QStringLiteral("Tessel Suite"),
                    Traduzir(QStringLiteral("O arquivo está incompleto; os valores que faltam ficam em zero. Faltam: ")) +
                        data.missingKeys.join(QStringLiteral("; ")),
                    {Traduzir(QStringLiteral("Abrir mesmo assim")), Traduzir(QStringLiteral("Cancelar"))},
                    [apply](int choice) {
                        if (choice == 0)
                            apply();
                    });
}

void TTesselSuite::LayMonClick()
{
    // Monitoring starts on the controller before the page is shown. EnterView restores the last
    // view and unchecks trends.
    m_controller->StartMonitoring();
    laySend->setEnabled(false);
    ShowPage(TabMon);
    EnterView(telaAtual);
}

void TTesselSuite::LayUpdateClick()
{
    // The header stays off while the firmware page is open. ResetToDisconnectedWindow and
    // OnIdentified turn it back on.
    LayHeader->setEnabled(false);
    firmwarePage->Open();
    tabImage->setCurrentWidget(tabUpdate);
    ShowPage(TabLogo);
}

// ---------------------------------------------------------------- monitoring views

void TTesselSuite::ShowTrends(bool shown)
{
    btnTrend->setChecked(shown);
    // Called with false, it returns to the current view, which unchecks trends and redraws the
    // arrows.
    if (!shown) {
        EnterView(telaAtual);
        return;
    }
    TabLeitura->setCurrentWidget(TabTrend);
    lblCenter->setText(Traduzir(QStringLiteral("Tendências")));
    sbLeft->hide();
    sbRight->hide();
    TabTrend->Refresh();
}

void TTesselSuite::EnterView(int view)
{
    btnTrend->setChecked(false);
    telaAtual = view;
    QWidget *pages[] = {TabRede, TabGMG, TabMotor};
    // Views outside 1–3 are clamped for the page and the title, so 0 shows Rede and 5 shows Motor,
    // while telaAtual keeps the raw value.
    TabLeitura->setCurrentWidget(pages[std::clamp(view, 1, 3) - 1]);
    const char *names[] = {TextoFixo("Rede"), TextoFixo("Gerador"), TextoFixo("Motor")};
    lblCenter->setText(Traduzir(QString::fromUtf8(names[std::clamp(view, 1, 3) - 1])));
    bool left = false, right = false;
    // View 1 always has a right arrow. View 2 has a left arrow when telas is 12 or 123 and a right
    // arrow when it is 23 or 123. Any other view has only a left arrow, when telas is 23 or 123.
    switch (view) {
    case 2:
        left = telas == 12 || telas == 123;
        right = telas == 23 || telas == 123;
        break;
    case 1:
        right = true;
        break;
    default:
        left = telas == 23 || telas == 123;
        break;
    }
    sbLeft->setVisible(left);
    sbRight->setVisible(right);
    // Tooltips name the neighbouring view: left is Gerador from view 3 and Rede otherwise; right
    // is Gerador from view 1 and Motor otherwise.
    sbLeft->setToolTip(Traduzir(QString::fromUtf8(view == 3 ? names[1] : names[0])));
    sbRight->setToolTip(Traduzir(QString::fromUtf8(view == 1 ? names[1] : names[2])));
}

void TTesselSuite::timerLedTimer()
{
    monitor->timerLedTimer();
}

void TTesselSuite::tmrAlarmCycleTimer()
{
    monitor->tmrAlarmCycleTimer();
    FLastBitIndex = m_controller->alarmTicker.FLastBitIndex;
}

void TTesselSuite::sbLeftClick()
{
    // Left steps from 3 to 2 to 1; from 1 it does nothing.
    if (telaAtual == 2)
        EnterView(1);
    else if (telaAtual == 3)
        EnterView(2);
}

void TTesselSuite::sbRightClick()
{
    // Right steps from 1 to 2 to 3; from 3 it does nothing.
    if (telaAtual == 2)
        EnterView(3);
    else if (telaAtual == 1)
        EnterView(2);
}

// ---------------------------------------------------------------- closing

void TTesselSuite::keyPressEvent(QKeyEvent *e)
{
    // The keypad sees each key first; only keys it does not take reach QWidget.
    if (!PasswordKeypadKey(*this, *m_keypad, e))
        QWidget::keyPressEvent(e);
}

void TTesselSuite::closeEvent(QCloseEvent *e)
{
    // The first close with unsaved changes is ignored and the question is asked. Save or Discard
    // sets m_closeConfirmed and closes again, and that close passes this check.
    if (!m_closeConfirmed && m_controller->HasUnsavedChanges()) {
        e->ignore();
        AskUnsavedChanges([this] {
            m_closeConfirmed = true;
            close();
        });
        return;
    }
    // Set before Shutdown, so a lost signal raised during shutdown does not mark the link as lost.
    m_closeConfirmed = true;
    m_link->Shutdown();
    QWidget::closeEvent(e);
}
