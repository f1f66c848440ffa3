#pragma once

#include "ComPort.h"
#include "ControllerFinder.h"
#include "ModbusMaster.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <memory>

enum class TLinkPhase { Idle, Searching, Opening, Identifying, Connected, RawMode };

// The time during which the suite holds the controller's port open as a
// Modbus link: the search, the opening, the heartbeat and the watchdog that
// drops a silent controller, and the loan of the port to raw traffic.
// Everything runs on the thread that owns the object (the UI thread).
class TControllerConnection : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchIntervalMs = 200;
    static constexpr int kOpenIntervalMs = 500;
    static constexpr int kTickIntervalMs = 1000;
    static constexpr int kScanTimeoutMs = 1000;
    static constexpr quint16 kCommandRegister = 19108;
    static constexpr quint16 kHeartbeat = 20;
    static constexpr quint16 kIdentStart = 10001;
    static constexpr quint16 kIdentCount = 25;
    static constexpr quint16 kLiveStart = 14000;
    static constexpr int kNoWrite = 12345;
    // Missed ticks tolerated before the link is dropped.
    static constexpr int kMaxMissedTicks = 3;
    // Failed opens of a found port before the search starts over.
    static constexpr int kMaxOpenAttempts = 10;

    explicit TControllerConnection(QObject *parent = nullptr,
                                   std::unique_ptr<ModbusMaster> master = {});
    ~TControllerConnection() override;

    ModbusMaster *ModbusClient1() const { return m_master.get(); }
    TComPort ComPort1;
    TComPort ComPort2;
    TesselScanner Scanner;
    QTimer TimerUsb;
    QTimer TimerConn;
    QTimer TimerLeitura;

    // Link state.
    bool Active() const { return m_master->isActive(); }
    bool orvaneFound = false;
    quint32 moduloConectado = 0;
    quint8 keepAlive = 0;
    bool otaMode = false;
    bool Update = false;
    bool lendo = false;
    quint16 StartReg = 0;
    quint16 RegCount = 0;
    int pacSize = 2;
    int writeFrom = kNoWrite;
    // A pop-up page is shown: the watchdog is held and nothing is polled.
    bool popupShown = false;
    // Non-zero while the link points at a demo controller, a new number for
    // each demo started: a switch to or from a demo is never a controller
    // coming back.
    quint32 demoSession = 0;

    TLinkPhase phase() const { return m_phase; }
    QString portName() const { return m_master->port(); }

    // Back to the state without a controller; starts the search.
    void ResetToDisconnected();
    // Open this port instead of searching (a port named by the user).
    void ConnectTo(const QString &port);
    // Let go of whatever link is open or being opened, then open this port
    // (empty: search all ports again).
    void SwitchTo(const QString &port);
    // Called by the identification reply handler.
    void SetIdentified(quint32 modulo);
    // Hand the port over to raw traffic: timers stop, the Modbus link closes.
    void BeginRawTraffic();
    // Raw work done: close the raw port, then search again like a new controller.
    void EndRawTraffic(TComPort &port);
    // The window is closing.
    void Shutdown();

    void TimerUsbTimer();
    void TimerConnTimer();
    void TimerLeituraTimer();

signals:
    void phaseChanged(TLinkPhase phase);
    void searching();
    void portFound(const QString &port);
    void openFailed(const QString &port, const QString &error);
    void opened(const QString &port);
    void identified();
    // The link closed without a hand-over (silence, unplugged, window closing).
    void lost();
    // The window's half of ResetToDisconnected (home page, header, bars).
    void resetToDisconnected();
    // Timers the window owns follow the link: enable Timer1, stop it for raw traffic.
    void rawTrafficStarted();
    // Once a second, for the clock label.
    void clockTick(const QDateTime &now);
    // A monitoring request went out this tick: the monitoring page comes forward.
    void monitoringTick();

private:
    void ModbusConnection1AfterOpen();
    void ModbusConnection1AfterClose();
    void ComPort1BeforeClose();
    void OnScanFinished(bool found, const QString &port);
    void OnAnyReply(const TTransactionInfo &info);
    void SetPhase(TLinkPhase phase);

    std::unique_ptr<ModbusMaster> m_master;
    TLinkPhase m_phase = TLinkPhase::Idle;
    QString m_fixedPort;
    int m_openAttempts = 0;
    bool m_shuttingDown = false;
};
