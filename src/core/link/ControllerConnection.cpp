/*
 * Runs the Modbus link to a controller through its phases. Searching uses TimerUsb with either the
 * scanner or a fixed port. Opening retries with TimerConn. Identifying reads the ident registers.
 * Connected is kept alive by TimerLeitura's ticks, which poll or send a heartbeat while keepAlive
 * counts missed replies. The otaMode flag lends the port to raw traffic: while set, a close no
 * longer restarts the search and the ticks do nothing. BeginRawTraffic must come before the
 * ComPort1 or ComPort2 traffic, and EndRawTraffic returns the link to searching.
 */
#include "ControllerConnection.h"

// With no master given, a serial one is made. Clearing its Qt parent leaves the unique_ptr as its
// only owner.
TControllerConnection::TControllerConnection(QObject *parent, std::unique_ptr<ModbusMaster> master)
    : QObject(parent), m_master(master ? std::move(master) : MakeSerialMaster())
{
    m_master->setParent(nullptr);
    TimerUsb.setInterval(kSearchIntervalMs);
    TimerConn.setInterval(kOpenIntervalMs);
    TimerLeitura.setInterval(kTickIntervalMs);
    connect(&TimerUsb, &QTimer::timeout, this, &TControllerConnection::TimerUsbTimer);
    connect(&TimerConn, &QTimer::timeout, this, &TControllerConnection::TimerConnTimer);
    connect(&TimerLeitura, &QTimer::timeout, this, &TControllerConnection::TimerLeituraTimer);

    // Connected before any other handler, so every normal reply clears the
    // watchdog before it is dispatched.
    connect(m_master.get(), &ModbusMaster::holdingRegistersRead, this,
            [this](const TTransactionInfo &info, quint16, quint16, const TRegisterValues &) {
                OnAnyReply(info);
            });
    connect(m_master.get(), &ModbusMaster::multipleRegistersWrite, this,
            [this](const TTransactionInfo &info, quint16, quint16, const TRegisterValues &) {
                OnAnyReply(info);
            });
    connect(m_master.get(), &ModbusMaster::singleRegisterWrite, this,
            [this](const TTransactionInfo &info, quint16, quint16) { OnAnyReply(info); });
    connect(m_master.get(), &ModbusMaster::afterOpen, this,
            &TControllerConnection::ModbusConnection1AfterOpen);
    connect(m_master.get(), &ModbusMaster::afterClose, this,
            &TControllerConnection::ModbusConnection1AfterClose);
    connect(&ComPort1, &TComPort::beforeClose, this, &TControllerConnection::ComPort1BeforeClose);
    // Both raw ports share the handler, so closing either one clears otaMode.
    connect(&ComPort2, &TComPort::beforeClose, this, &TControllerConnection::ComPort1BeforeClose);

    Scanner.setTimeoutMs(kScanTimeoutMs);
    connect(&Scanner, &TesselScanner::finished, this, &TControllerConnection::OnScanFinished);

    // Ticks run from construction on, so clockTick fires even while searching.
    TimerLeitura.start();
}

TControllerConnection::~TControllerConnection()
{
    // Nobody listens any more: close the port quietly.
    m_master->blockSignals(true);
    // With signals blocked, the close cannot reach ModbusConnection1AfterClose and restart a
    // search during destruction.
    Shutdown();
}

void TControllerConnection::SetPhase(TLinkPhase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

void TControllerConnection::OnAnyReply(const TTransactionInfo &info)
{
    if (info.Reply == srNormalReply)
        keepAlive = 0;
}

void TControllerConnection::ResetToDisconnected()
{
    otaMode = false;
    orvaneFound = false;
    Update = false;
    writeFrom = kNoWrite;
    TimerConn.stop();
    // Restarts the ticks that BeginRawTraffic or Shutdown stopped.
    TimerLeitura.start();
    emit resetToDisconnected();
    TimerUsb.start();
    SetPhase(TLinkPhase::Searching);
    emit searching();
}

void TControllerConnection::ConnectTo(const QString &port)
{
    m_fixedPort = port;
    ResetToDisconnected();
}

void TControllerConnection::SwitchTo(const QString &port)
{
    m_fixedPort = port;
    Scanner.Abort();
    // The close reaches ModbusConnection1AfterClose, which calls ResetToDisconnected. That order
    // holds only while otaMode is clear.
    if (Active())
        m_master->close(); // the close handler resets and opens the new port
    else
        ResetToDisconnected();
}

void TControllerConnection::TimerUsbTimer()
{
    TimerUsb.stop();
    // Closing the raw ports also clears otaMode through their beforeClose.
    ComPort1.Close();
    ComPort2.Close();
    if (!m_fixedPort.isEmpty()) {
        OnScanFinished(true, m_fixedPort);
        return;
    }
    Scanner.StartScan();
}

void TControllerConnection::OnScanFinished(bool found, const QString &port)
{
    // A scan result that arrives late is ignored: during raw mode, during shutdown, or once the
    // phase has moved past Searching.
    if (otaMode || m_shuttingDown || m_phase != TLinkPhase::Searching)
        return;
    if (!found) {
        TimerUsb.start();
        return;
    }
    m_master->setPort(port);
    ComPort1.setPort(port);
    ComPort2.setPort(port);
    m_openAttempts = 0;
    SetPhase(TLinkPhase::Opening);
    emit portFound(port);
    TimerConn.start();
}

void TControllerConnection::TimerConnTimer()
{
    // Retried every kOpenIntervalMs until the open succeeds. A fixed port has no limit on
    // attempts.
    if (m_master->open()) {
        TimerConn.stop();
        return;
    }
    emit openFailed(m_master->port(), m_master->lastError());
    // A port that keeps refusing (unplugged between the probe and the open)
    // would otherwise be retried for ever while the controller reappears
    // elsewhere; a port named by the user is retried as long as it takes.
    if (m_fixedPort.isEmpty() && ++m_openAttempts >= kMaxOpenAttempts) {
        TimerConn.stop();
        SetPhase(TLinkPhase::Searching);
        TimerUsb.start();
    }
}

void TControllerConnection::ModbusConnection1AfterOpen()
{
    // A fresh link has missed nothing; ticks counted while searching must not
    // drop it before the identification reply arrives.
    keepAlive = 0;
    SetPhase(TLinkPhase::Identifying);
    emit opened(m_master->port());
    if (Active())
        m_master->ReadHoldingRegisters(kIdentStart, kIdentCount);
}

void TControllerConnection::ModbusConnection1AfterClose()
{
    // Cleared even in raw mode. The early return keeps the lent port out of a new search.
    moduloConectado = 0;
    if (otaMode)
        return;
    orvaneFound = false;
    emit lost();
    if (m_shuttingDown) {
        SetPhase(TLinkPhase::Idle);
        return;
    }
    ResetToDisconnected();
}

void TControllerConnection::ComPort1BeforeClose()
{
    otaMode = false;
}

void TControllerConnection::SetIdentified(quint32 modulo)
{
    moduloConectado = modulo;
    orvaneFound = true;
    SetPhase(TLinkPhase::Connected);
    emit identified();
}

void TControllerConnection::TimerLeituraTimer()
{
    emit clockTick(QDateTime::currentDateTime());
    // During an update or raw traffic, the watchdog neither counts nor acts.
    if (Update || otaMode)
        return;
    if (popupShown)
        keepAlive = 0;
    else
        ++keepAlive; // a byte: wraps at 256

    if (!orvaneFound || popupShown) {
        // An open link whose controller never identifies itself is as
        // silent as one that stopped answering.
        if (!popupShown && Active() && keepAlive > kMaxMissedTicks)
            m_master->close();
        return;
    }
    // When reading, each tick requests the live block of pacSize registers; otherwise a heartbeat
    // write keeps replies, and so the OnAnyReply resets, coming.
    if (lendo) {
        StartReg = kLiveStart;
        RegCount = quint16(pacSize);
        if (Active())
            m_master->ReadHoldingRegisters(StartReg, RegCount);
        emit monitoringTick();
    } else if (Active()) {
        m_master->WriteSingleRegister(kCommandRegister, kHeartbeat);
    }
    // keepAlive reaches kMaxMissedTicks + 1 only after that many ticks in a row without a normal
    // reply. The close then leads through ModbusConnection1AfterClose back to Searching.
    if (keepAlive > kMaxMissedTicks)
        m_master->close();
}

void TControllerConnection::BeginRawTraffic()
{
    // Set before the close, so ModbusConnection1AfterClose returns early instead of resetting to
    // Searching.
    otaMode = true;
    TimerConn.stop();
    TimerLeitura.stop();
    TimerUsb.stop();
    Scanner.Abort();
    emit rawTrafficStarted();
    m_master->close();
    SetPhase(TLinkPhase::RawMode);
}

void TControllerConnection::EndRawTraffic(TComPort &port)
{
    // The Close raises beforeClose, which already clears otaMode. The explicit clear also covers a
    // port that was never open.
    port.Close();
    otaMode = false;
    ResetToDisconnected();
}

void TControllerConnection::Shutdown()
{
    if (m_shuttingDown)
        return;
    // The flag makes a later ModbusConnection1AfterClose stop at Idle and makes OnScanFinished
    // ignore results.
    m_shuttingDown = true;
    TimerUsb.stop();
    TimerConn.stop();
    TimerLeitura.stop();
    Scanner.Abort();
    if (Active())
        m_master->close();
}
