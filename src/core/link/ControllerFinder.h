#pragma once

#include "ModbusMaster.h"
#include "PortProbe.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

using TMasterFactory = std::function<std::unique_ptr<ModbusMaster>()>;

// The standard master for real ports.
std::unique_ptr<ModbusMaster> MakeSerialMaster();

enum TFinderState { fsIdle, fsWaiting, fsDone };

// One probe of one port during one discovery pass: the heartbeat
// 19108 := 20 goes out as soon as the port opens, and a normal reply means a
// controller answers behind that port. done() is raised once; a port that
// cannot be opened raises it inside Start().
class TPortFinder : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kProbeRegister = 19108;
    static constexpr quint16 kProbeValue = 20;

    explicit TPortFinder(const QString &APort, QObject *parent = nullptr)
        : QObject(parent), FPort(APort) {}

    virtual void Start() = 0;
    // Closes this probe's port (the winner's, before the link opens it).
    virtual void Close() = 0;

    QString Port() const { return FPort; }
    bool IsDone() const { return FState == fsDone; }
    bool IsSuccess() const { return FSuccess; }
    TFinderState State() const { return FState; }
    // Why the probe failed (open error or reply kind), for diagnostics.
    QString Error() const { return FError; }
    PortProbeOutcome Outcome() const { return FOutcome; }

signals:
    void done();

protected:
    void Finish(bool success, const QString &error, PortProbeOutcome outcome);

    QString FPort;
    TFinderState FState = fsIdle;
    bool FSuccess = false;
    QString FError;
    PortProbeOutcome FOutcome = PortProbeOutcome::NoAnswer;
};

// A probe through a Modbus master of its own (any platform, and the tests'
// fake masters).
class TControllerFinderAsync : public TPortFinder {
    Q_OBJECT
public:
    explicit TControllerFinderAsync(const QString &APort, const TMasterFactory &factory = {},
                                    QObject *parent = nullptr);
    ~TControllerFinderAsync() override;

    void Start() override;
    void Close() override;

private:
    void DoAfterOpen();
    void DoProbeReply(const TTransactionInfo &info);

    std::unique_ptr<ModbusMaster> FConn;
};

#ifdef Q_OS_LINUX
// A probe straight on the device: opened without blocking and without
// becoming the controlling terminal, exclusive, 115200 8N1 raw with DTR and
// RTS low, the probe written at once and the reply taken from a notifier.
// Opening a serial port this way costs microseconds, where the serial port
// class spends milliseconds on its lock file.
class TDirectPortFinder : public TPortFinder {
    Q_OBJECT
public:
    explicit TDirectPortFinder(const QString &APort, QObject *parent = nullptr);
    ~TDirectPortFinder() override;

    void Start() override;
    void Close() override;
    bool IsOpen() const { return m_fd >= 0; }

private:
    void OnReadable();
    void Fail(PortProbeOutcome outcome, const QString &detail);

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QByteArray m_rx;
};
#endif

// One discovery pass probes every port at once and ends on the first valid
// answer, or when every probe has failed, or at the time-out. It runs on the
// event loop: timers and other events keep going while it waits.
class TesselScanner : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 1500;

    explicit TesselScanner(QObject *parent = nullptr);
    ~TesselScanner() override;

    int TimeoutMs() const { return FTimeoutMs; }
    void setTimeoutMs(int ms) { FTimeoutMs = ms; }

    // The list of ports to probe and the master each probe uses. By default
    // the ports are ListSerialPorts() and each is probed straight on the
    // device where the system allows it, otherwise through the serial master.
    void setPortLister(std::function<QStringList()> lister) { m_lister = std::move(lister); }
    void setMasterFactory(TMasterFactory factory) { m_factory = std::move(factory); }

    // Starts one pass; probesFinished() and finished() follow, never inside
    // this call.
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
    void OnFinderDone(TPortFinder *finder);
    void CheckAllDone();
    void End(TPortFinder *winner);
    static void Dispose(std::vector<std::unique_ptr<TPortFinder>> &finders);

    int FTimeoutMs = kDefaultTimeoutMs;
    std::function<QStringList()> m_lister;
    TMasterFactory m_factory;
    std::vector<std::unique_ptr<TPortFinder>> m_finders;
    QTimer m_deadline;
    bool m_scanning = false;
    bool m_starting = false;
    quint64 m_pass = 0;
    QStringList m_lastPorts;
    QStringList m_lastErrors;
    QList<PortProbe> m_lastProbes;
};
