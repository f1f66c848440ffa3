#pragma once

#include "ModbusMaster.h"
#include "PortProbe.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

using TMasterFactory = std::function<std::unique_ptr<ModbusMaster>()>;

// The standard master for real ports.
std::unique_ptr<ModbusMaster> MakeSerialMaster();

enum TFinderState { fsIdle, fsWaiting, fsDone };

// One probe of one port: its own Modbus master writes the heartbeat
// 19108 := 20 as soon as the port opens; a normal reply means a controller
// answers behind that port.
class TControllerFinderAsync : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kProbeRegister = 19108;
    static constexpr quint16 kProbeValue = 20;

    explicit TControllerFinderAsync(const QString &APort, const TMasterFactory &factory = {},
                                    QObject *parent = nullptr);
    ~TControllerFinderAsync() override;

    void Start();
    // Closes this probe's port (the winner's, before the link opens it).
    void Close();

    QString Port() const { return FPort; }
    bool IsDone() const { return FState == fsDone; }
    bool IsSuccess() const { return FSuccess; }
    TFinderState State() const { return FState; }
    // Why the probe failed (open error or reply kind), for diagnostics.
    QString Error() const { return FError; }
    PortProbeOutcome Outcome() const { return FOutcome; }

signals:
    void done();

private:
    void DoAfterOpen();
    void DoProbeReply(const TTransactionInfo &info);
    void Finish(bool success, const QString &error, PortProbeOutcome outcome);

    QString FPort;
    std::unique_ptr<ModbusMaster> FConn;
    TFinderState FState = fsIdle;
    bool FSuccess = false;
    QString FError;
    PortProbeOutcome FOutcome = PortProbeOutcome::NoAnswer;
};

// One discovery pass probes every port at once and keeps the first, in list
// order, whose controller answered. The pass runs on the event loop: timers
// and other events keep going while it waits.
class TesselScanner : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 1500;
    static constexpr int kPollMs = 2;

    explicit TesselScanner(QObject *parent = nullptr);
    ~TesselScanner() override;

    int TimeoutMs() const { return FTimeoutMs; }
    void setTimeoutMs(int ms) { FTimeoutMs = ms; }

    // The list of ports to probe and the master each probe uses; the
    // defaults are ListSerialPorts() and the serial master.
    void setPortLister(std::function<QStringList()> lister) { m_lister = std::move(lister); }
    void setMasterFactory(TMasterFactory factory) { m_factory = std::move(factory); }

    // Starts one pass; finished() follows, never inside this call.
    void StartScan();
    bool IsScanning() const { return m_scanning; }
    void Abort();

    // Blocking forms: wait in a local event loop for one pass (or up to
    // Retries passes, stopping at the first success).
    bool Scan(QString &FoundPort);
    bool ScanRetries(QString &FoundPort, int Retries);

    // Ports of the last pass and why each failed (empty for the winner).
    QStringList LastPorts() const { return m_lastPorts; }
    QStringList LastErrors() const { return m_lastErrors; }
    // Every port of the last pass with how its probe ended, in list order.
    QList<PortProbe> lastProbes() const { return m_lastProbes; }

    static QString SanitizePortName(const QString &name);

signals:
    // At the end of every pass, found or not; finished() follows.
    void probesFinished(const QList<PortProbe> &probes);
    void finished(bool found, const QString &port);

private:
    void Poll();
    void End(TControllerFinderAsync *winner);

    int FTimeoutMs = kDefaultTimeoutMs;
    std::function<QStringList()> m_lister;
    TMasterFactory m_factory;
    std::vector<std::unique_ptr<TControllerFinderAsync>> m_finders;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_scanning = false;
    QStringList m_lastPorts;
    QStringList m_lastErrors;
    QList<PortProbe> m_lastProbes;
};
