#include "ControllerFinder.h"

#include "RtuModbusMaster.h"
#include "SerialPorts.h"

#include <QEventLoop>

std::unique_ptr<ModbusMaster> MakeSerialMaster()
{
    return std::make_unique<RtuModbusMaster>();
}

TControllerFinderAsync::TControllerFinderAsync(const QString &APort, const TMasterFactory &factory,
                                               QObject *parent)
    : QObject(parent), FPort(APort), FConn(factory ? factory() : MakeSerialMaster())
{
    FConn->setPort(FPort);
    connect(FConn.get(), &ModbusMaster::afterOpen, this, &TControllerFinderAsync::DoAfterOpen);
    connect(FConn.get(), &ModbusMaster::singleRegisterWrite, this,
            [this](const TTransactionInfo &info, quint16, quint16) { DoProbeReply(info); });
    connect(FConn.get(), &ModbusMaster::linkFailed, this,
            [this](const QString &reason) { Finish(false, reason, PortProbeOutcome::Error); });
}

TControllerFinderAsync::~TControllerFinderAsync()
{
    // Handlers first, so closing the port cannot call back into a dying probe.
    FConn->disconnect(this);
    FConn.reset();
}

void TControllerFinderAsync::Start()
{
    FState = fsWaiting;
    if (!FConn->open()) {
        QString detail;
        const PortProbeOutcome outcome = ClassifyUnopenablePort(FPort, &detail);
        Finish(false, FConn->lastError().isEmpty() ? detail : FConn->lastError(), outcome);
    }
}

void TControllerFinderAsync::Close()
{
    FConn->close();
}

void TControllerFinderAsync::DoAfterOpen()
{
    if (!FConn->WriteSingleRegister(kProbeRegister, kProbeValue))
        Finish(false, FConn->lastError(), PortProbeOutcome::Error);
}

void TControllerFinderAsync::DoProbeReply(const TTransactionInfo &info)
{
    const bool ok = info.Reply == srNormalReply;
    Finish(ok, ok ? QString() : QString::fromLatin1(ServerReplyName(info.Reply)),
           ok ? PortProbeOutcome::Answered : PortProbeOutcome::NoAnswer);
}

void TControllerFinderAsync::Finish(bool success, const QString &error, PortProbeOutcome outcome)
{
    if (FState == fsDone)
        return;
    FSuccess = success;
    FError = error;
    FOutcome = outcome;
    FState = fsDone;
    emit done();
}

TesselScanner::TesselScanner(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<PortProbe>();
    qRegisterMetaType<QList<PortProbe>>();
    m_poll.setInterval(kPollMs);
    m_poll.setTimerType(Qt::PreciseTimer);
    connect(&m_poll, &QTimer::timeout, this, &TesselScanner::Poll);
}

TesselScanner::~TesselScanner()
{
    Abort();
}

QString TesselScanner::SanitizePortName(const QString &name)
{
    return ::SanitizePortName(name);
}

void TesselScanner::StartScan()
{
    if (m_scanning)
        return;
    m_scanning = true;
    m_finders.clear();
    const QStringList ports = m_lister ? m_lister() : ListSerialPorts();
    for (const QString &port : ports) {
        m_finders.push_back(std::make_unique<TControllerFinderAsync>(port, m_factory));
        // A port that opens has its probe queued inside Start().
        m_finders.back()->Start();
    }
    m_clock.start();
    m_poll.start();
}

void TesselScanner::Poll()
{
    bool allDone = true;
    for (const auto &finder : m_finders) {
        if (finder->IsSuccess()) {
            End(finder.get());
            return;
        }
        allDone = allDone && finder->IsDone();
    }
    if (allDone || m_clock.elapsed() >= FTimeoutMs)
        End(nullptr);
}

void TesselScanner::End(TControllerFinderAsync *winner)
{
    m_poll.stop();
    QString found;
    if (winner) {
        winner->Close();
        found = SanitizePortName(winner->Port());
    }
    m_lastPorts.clear();
    m_lastErrors.clear();
    m_lastProbes.clear();
    for (const auto &finder : m_finders) {
        m_lastPorts << finder->Port();
        m_lastErrors << (finder.get() == winner ? QString()
                         : finder->IsDone()     ? finder->Error()
                                                : QStringLiteral("no reply in time"));
        PortProbe probe{finder->Port(), PortProbeOutcome::NoAnswer, m_lastErrors.last()};
        if (finder.get() == winner)
            probe.outcome = PortProbeOutcome::Answered;
        else if (finder->IsDone())
            probe.outcome = finder->Outcome();
        m_lastProbes << probe;
    }
    // Every probed port is closed before anyone opens the found one.
    m_finders.clear();
    m_scanning = false;
    emit probesFinished(m_lastProbes);
    emit finished(winner != nullptr, found);
}

void TesselScanner::Abort()
{
    if (!m_scanning)
        return;
    m_poll.stop();
    m_finders.clear();
    m_scanning = false;
}

bool TesselScanner::Scan(QString &FoundPort)
{
    FoundPort.clear();
    bool found = false;
    QEventLoop loop;
    auto c = connect(this, &TesselScanner::finished, &loop, [&](bool ok, const QString &port) {
        found = ok;
        FoundPort = port;
        loop.quit();
    });
    StartScan();
    loop.exec();
    disconnect(c);
    return found;
}

bool TesselScanner::ScanRetries(QString &FoundPort, int Retries)
{
    FoundPort.clear();
    for (int i = 0; i < Retries; ++i) {
        if (Scan(FoundPort))
            return true;
    }
    return false;
}
