#pragma once

#include "app/TextRegistry.h"
#include "link/ModbusMaster.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class ModbusMaster;
class QCheckBox;
class QComboBox;
class QGraphicsProxyWidget;
class QGraphicsView;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCloseCircle;
class TController;
class TFirmwarePage;
class TControllerConnection;
class TDemoController;
class TTrendRecorder;
class TTrendView;
class THeaderButton;
class TLoadProgress;
class TMonitorScreens;
class TNoControllerPanel;
class TParameterScreen;
class TPasswordKeypad;
class TPicture;
class TTopBar;
class TUpdatePage;
class TVersionCheck;
enum class TReadOutcome;
struct TDemoChoice;
struct TParameterFileData;
namespace catalogue {
struct TChangeList;
}

// The suite's one window: a borderless, rounded window whose whole content
// is laid out at the design size and scaled to fit. It presents and commands
// the core objects; controller state lives there, not here.
class TTesselSuite : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesignWidth = 1101;
    static constexpr double kDesignHeight = 724.6;
    static constexpr int kClientWidth = 1094;
    static constexpr int kClientHeight = 720;

    // The master is the serial one unless a test gives another.
    explicit TTesselSuite(QWidget *parent = nullptr, std::unique_ptr<ModbusMaster> master = {});
    ~TTesselSuite() override;

    TControllerConnection &link() const { return *m_link; }
    TController &controller() const { return *m_controller; }
    TPasswordKeypad &keypad() const { return *m_keypad; }
    TVersionCheck &versionCheck() const { return *m_versionCheck; }
    TDemoController &demo() const { return *m_demo; }
    TTrendRecorder &trends() const { return *m_trends; }
    QWidget *surface() const { return m_surface; }

    // Shell fields.
    quint8 FScale = 0;
    int FLanguage = 1;
    QString FVersion;
    QPointer<QWidget> tabRetorno;
    int telas = 123;
    int telaAtual = 1;
    int keyPressed = 0;
    int FLastBitIndex = -1;
    QRgb FCustomColor = 0xFF5D4227;

    // Components.
    TTopBar *LayBorder = nullptr;
    QLabel *Text2 = nullptr;
    TCloseCircle *btnClose = nullptr;
    QWidget *LayHeader = nullptr;
    QLabel *header1 = nullptr;
    QWidget *contrId = nullptr;
    QLabel *devID = nullptr;
    THeaderButton *LayPrefs = nullptr;
    THeaderButton *laySend = nullptr;
    THeaderButton *LaySave = nullptr;
    THeaderButton *LayDown = nullptr;
    THeaderButton *LayMon = nullptr;
    THeaderButton *layOpen = nullptr;
    THeaderButton *LayUpdate = nullptr;
    QStackedWidget *tabMain = nullptr;
    QWidget *TabLogo = nullptr;
    QWidget *TabPar = nullptr;
    QWidget *TabMon = nullptr;
    QWidget *tabPrefs = nullptr;
    QWidget *tabMessage = nullptr;
    QStackedWidget *tabImage = nullptr;
    QWidget *tabGuardian = nullptr;
    QWidget *tabModel = nullptr;
    QWidget *tabUpdate = nullptr;
    TFirmwarePage *firmwarePage = nullptr;
    TUpdatePage *tabUpdateSuite = nullptr; // the program update offer
    TNoControllerPanel *noController = nullptr; // the ports probed, once the search has gone on a while
    QWidget *tabNoController = nullptr;
    TPicture *imgBrand = nullptr;
    TPicture *imgModel = nullptr;
    QLabel *lblModel = nullptr;
    QLabel *lblSlogan = nullptr;
    QLabel *lblCheck = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *txtVer = nullptr;
    TLoadProgress *pbLoadPar = nullptr;
    TParameterScreen *parameters = nullptr;
    QStackedWidget *TabLeitura = nullptr;
    QWidget *TabRede = nullptr;
    QWidget *TabGMG = nullptr;
    QWidget *TabMotor = nullptr;
    QLabel *lblCenter = nullptr;
    THeaderButton *sbLeft = nullptr;
    THeaderButton *sbRight = nullptr;
    TMonitorScreens *monitor = nullptr; // the views' contents, lamps, keys and ticker
    TTrendView *TabTrend = nullptr;     // the trend of live values, a fourth view
    QPushButton *btnTrend = nullptr;
    QWidget *idioma = nullptr;
    THeaderButton *Layout22 = nullptr; // Português
    THeaderButton *Layout20 = nullptr; // English
    THeaderButton *Layout23 = nullptr; // Español
    QRadioButton *rbUINormal = nullptr;
    QRadioButton *rbUIConfortable = nullptr;
    QRadioButton *rbUIBig = nullptr;
    TCloseCircle *Circle3 = nullptr;
    QStackedWidget *TabPopUp = nullptr;
    QWidget *tabPwdWarn = nullptr;
    QWidget *tabOpenPar = nullptr;
    QWidget *tabComPwd = nullptr;
    QWidget *tabSemPwd = nullptr;
    QWidget *tabPwd = nullptr;
    QLabel *lblKbd = nullptr;
    QLabel *lblPassword = nullptr;
    // The training demo: its button, its pop-up page and its header mark.
    QPushButton *btnDemo = nullptr;
    QWidget *tabDemo = nullptr;
    QComboBox *cbDemoModel = nullptr;
    QComboBox *cbDemoVariant = nullptr;
    QCheckBox *chkDemoDark = nullptr;
    QWidget *demoMark = nullptr;
    QLabel *lblDemo = nullptr;
    QPushButton *btnSairDemo = nullptr;

    QTimer timerLed;
    QTimer tmrAlarmCycle;
    QTimer TimerUpdate;

    TTextRegistry texts;

    // What the file and message dialogs do; tests answer them without a
    // modal dialog. An empty path means cancelled.
    std::function<QString(const QString &filter)> askOpenPath;
    std::function<QString(const QString &filter)> askSavePath;
    std::function<void(const QString &message)> showMessageBox;
    // Where to keep a list of changes: the filter and extension offered.
    std::function<QString(const QString &filter, const QString &extension)> askSaveListPath;

    // Routines of the shell.
    void ApplyUiScale(double factor);
    // The window's place for a wanted geometry: inside the available area,
    // shrunk (aspect kept) to the largest size that fits, centre kept where it can be.
    static QRect FitOnScreen(const QRect &wanted, const QRect &available);
    void LoadLayoutSetting();
    void LoadLanguageSetting();
    void SelectPortuguese();
    void SelectEnglish();
    void SelectSpanish();
    void ApplyLanguage();
    void Splash();
    void ShowPage(QWidget *page);

    // Handlers.
    void LayPrefsClick();
    void Layout20Click();
    void Layout22Click();
    void Layout23Click();
    void rbUINormalChange();
    void rbUIConfortableChange();
    void rbUIBigChange();
    void LayDownClick();
    // Where a parameter read that was asked for leaves the window.
    void ShowReadOutcome(TReadOutcome outcome);
    void laySendClick();
    void LaySaveClick();
    void layOpenClick();
    void LayMonClick();
    void LayUpdateClick();
    void sbLeftClick();
    void sbRightClick();
    void EnterView(int view);
    // The trend view in place of the monitoring views, or back to them.
    void ShowTrends(bool shown);
    // Lamps and engine gauges (250 ms); the alarm ticker's turn (2000 ms).
    void timerLedTimer();
    void tmrAlarmCycleTimer();
    void EntrarSemSenhaClick();
    void ClosePopUp();
    // The demo's chooser; and the demo itself, started once the start-up
    // check has let the search begin.
    void btnDemoClick();
    void StartDemo(const TDemoChoice &choice);

    // Unsent edits are asked about first (save / discard / cancel); proceed
    // runs unless the user cancels or the save fails.
    void AskUnsavedChanges(const std::function<void()> &proceed);
    // The header line: what the pages show and what Send would write.
    void ShowStoreInHeader();

    // The filters of the parameter file dialogs.
    QString openFilter() const;
    static QString saveFilter();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildSurface();
    void buildHeader();
    void buildHome();
    void buildPreferences();
    void buildMonitoring();
    void buildPopUps();
    void connectCore();
    void ResetToDisconnectedWindow();
    void OnIdentified();
    void OnIdentityChanged();
    void SelectLanguage(int language, int flagX);
    void ApplyScaleIndex(quint8 index, double factor);
    void OpenParameterFileNow();
    void ReturnFromLanguage();
    // The save dialog and the write; true when the file was written.
    bool SaveStoreToFile();
    void OnKeptStoreForeign();
    // The list of what a write would change, Send's or a file's; proceed
    // runs when the technician goes on.
    void ShowChanges(const QString &title, const catalogue::TChangeList &list, const QString &newHeading,
                     const QString &proceedText, const std::function<void()> &proceed);
    // A file of the connected controller's model is compared with what the
    // controller holds before its values replace the pages'.
    void CompareFileBeforeOpening(const TParameterFileData &data, const QString &path,
                                  const std::function<void()> &apply);
    QString ControllerLine() const;
    QRect availableArea() const;

    std::unique_ptr<TControllerConnection> m_link;
    std::unique_ptr<TController> m_controller;
    std::unique_ptr<TPasswordKeypad> m_keypad;
    std::unique_ptr<TVersionCheck> m_versionCheck;
    // After the link: it lets go of the link's port before it goes.
    std::unique_ptr<TDemoController> m_demo;
    std::unique_ptr<TTrendRecorder> m_trends;
    QGraphicsView *m_view = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QWidget *m_surface = nullptr;
    bool m_saved = false;
    // Runs from the start of a search to the no-controller panel.
    QTimer m_searchClock;
    bool m_shown = false;
    bool m_closeConfirmed = false;
    // The link dropped while a controller was connected; said until one answers.
    bool m_linkLost = false;
};
