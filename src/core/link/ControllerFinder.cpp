#include "ControllerFinder.h"

#include "ReplyText.h"
#include "RtuFrame.h"
#include "RtuModbusMaster.h"
#include "SerialPorts.h"

#include <QEventLoop>
#include <QSocketNotifier>

#ifdef Q_OS_LINUX
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

std::unique_ptr<ModbusMaster> MakeSerialMaster()
{
    return std::make_unique<RtuModbusMaster>();
}

void TPortFinder::Finish(bool success, const QString &error, PortProbeOutcome outcome)
{
    if (FState == fsDone)
        return;
    FSuccess = success;
    FError = error;
    FOutcome = outcome;
    FState = fsDone;
    emit done();
}

TControllerFinderAsync::TControllerFinderAsync(const QString &APort, const TMasterFactory &factory,
                                               QObject *parent)
    : TPortFinder(APort, parent), FConn(factory ? factory() : MakeSerialMaster())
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
    Finish(ok, ok ? QString() : DescribeReply(info),
           ok ? PortProbeOutcome::Answered : PortProbeOutcome::NoAnswer);
}

#ifdef Q_OS_LINUX

namespace {

const rtu::Request &probeRequest()
{
    static const rtu::Request r = [] {
        rtu::Request q;
        q.address = ModbusMaster::kServerAddress;
        q.function = rtu::fnWriteSingle;
        q.start = TPortFinder::kProbeRegister;
        q.count = 1;
        q.values = {TPortFinder::kProbeValue};
        return q;
    }();
    return r;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A serial-port lock file ("LCK..name") of a live process other than this
// one: the port belongs to a program that uses such files.
bool lockedByAnotherProgram(const QString &port)
{
    const QString name = QStringLiteral("LCK..") + QFileInfo(port).fileName();
    for (const char *dir : {"/run/lock", "/var/lock", "/tmp"}) {
        QFile f(QDir(QString::fromLatin1(dir)).filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const qint64 pid = f.readLine(32).trimmed().toLongLong();
        if (pid > 0 && pid != ::getpid() && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            return true;
    }
    return false;
}

} // namespace

TDirectPortFinder::TDirectPortFinder(const QString &APort, QObject *parent) : TPortFinder(APort, parent) {}

TDirectPortFinder::~TDirectPortFinder()
{
    Close();
}

void TDirectPortFinder::Fail(PortProbeOutcome outcome, const QString &detail)
{
    Close();
    Finish(false, detail, outcome);
}

void TDirectPortFinder::Start()
{
    FState = fsWaiting;
    const QByteArray path = QFile::encodeName(FPort);
    m_fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        const int e = errno;
        return Fail(ProbeOutcomeFromErrno(e), systemError(e));
    }
    // Nobody else may open the port while it is probed; a port another
    // program holds is left alone at once.
    if (::ioctl(m_fd, TIOCEXCL) != 0) {
        const int e = errno;
        return Fail(e == ENOTTY ? PortProbeOutcome::Error : ProbeOutcomeFromErrno(e),
                    e == ENOTTY ? QStringLiteral("not a serial device") : systemError(e));
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || lockedByAnotherProgram(FPort))
        return Fail(PortProbeOutcome::Busy, QStringLiteral("in use by another program"));

    // DTR and RTS low before anything else: a USB bridge may take a pulse on
    // DTR as a reset of the controller.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIC, &lines);

    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0) {
        const int e = errno;
        return Fail(PortProbeOutcome::Error, systemError(e));
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    // One byte is enough for a read: with nothing waiting the descriptor
    // says "try again", and only a port that went away reads as its end.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        const int e = errno;
        return Fail(PortProbeOutcome::Error, systemError(e));
    }
    ::tcflush(m_fd, TCIOFLUSH);

    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TDirectPortFinder::OnReadable);

    const QByteArray frame = rtu::EncodeRequest(probeRequest());
    const ssize_t written = ::write(m_fd, frame.constData(), size_t(frame.size()));
    if (written != frame.size()) {
        const int e = written < 0 ? errno : EAGAIN;
        return Fail(PortProbeOutcome::Error, systemError(e));
    }
}

void TDirectPortFinder::OnReadable()
{
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(m_fd, buf, sizeof buf);
        if (n > 0) {
            m_rx.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // End of file or an error: the device went away under the probe.
        const int e = n < 0 ? errno : EIO;
        return Fail(e == EIO ? PortProbeOutcome::Missing : PortProbeOutcome::Error, systemError(e));
    }
    const rtu::ParseResult r = rtu::ParseReply(
        probeRequest(), reinterpret_cast<const quint8 *>(m_rx.constData()), std::size_t(m_rx.size()));
    if (r.status == rtu::ParseStatus::NeedMore)
        return;
    if (r.reply == srNormalReply) {
        // The port stays open (and exclusive) until the pass hands it over.
        if (m_notifier)
            m_notifier->setEnabled(false);
        Finish(true, QString(), PortProbeOutcome::Answered);
        return;
    }
    Fail(PortProbeOutcome::NoAnswer, QString::fromLatin1(ServerReplyName(r.reply)));
}

void TDirectPortFinder::Close()
{
    if (m_notifier) {
        // Possibly inside its own signal: gone from the event loop.
        m_notifier->setEnabled(false);
        m_notifier->disconnect(this);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

#endif // Q_OS_LINUX

TesselScanner::TesselScanner(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<PortProbe>();
    qRegisterMetaType<QList<PortProbe>>();
    m_deadline.setSingleShot(true);
    m_deadline.setTimerType(Qt::PreciseTimer);
    connect(&m_deadline, &QTimer::timeout, this, [this] { End(nullptr); });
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
    m_starting = true;
    ++m_pass;
    const QStringList ports = m_lister ? m_lister() : ListSerialPorts();
    for (const QString &port : ports) {
#ifdef Q_OS_LINUX
        if (!m_factory)
            m_finders.push_back(std::make_unique<TDirectPortFinder>(port));
        else
#endif
            m_finders.push_back(std::make_unique<TControllerFinderAsync>(port, m_factory));
        TPortFinder *finder = m_finders.back().get();
        connect(finder, &TPortFinder::done, this, [this, finder] { OnFinderDone(finder); });
        finder->Start();
    }
    m_starting = false;
    m_deadline.start(FTimeoutMs);
    // Every port may have failed to open already; that is told from the
    // event loop, like any other end of a pass.
    const quint64 pass = m_pass;
    QMetaObject::invokeMethod(
        this, [this, pass] { if (pass == m_pass) CheckAllDone(); }, Qt::QueuedConnection);
}

void TesselScanner::OnFinderDone(TPortFinder *finder)
{
    if (!m_scanning || m_starting)
        return;
    if (finder->IsSuccess()) {
        End(finder);
        return;
    }
    CheckAllDone();
}

void TesselScanner::CheckAllDone()
{
    if (!m_scanning)
        return;
    for (const auto &finder : m_finders) {
        if (finder->IsSuccess()) {
            End(finder.get());
            return;
        }
        if (!finder->IsDone())
            return;
    }
    End(nullptr);
}

void TesselScanner::End(TPortFinder *winner)
{
    if (!m_scanning)
        return;
    m_deadline.stop();
    QString found;
    if (winner) {
        // Free for the link before anyone hears of it.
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
    // The other ports are closed once the winner is told; a new pass
    // started from a handler below gets its own list.
    std::vector<std::unique_ptr<TPortFinder>> losers;
    losers.swap(m_finders);
    for (const auto &finder : losers)
        finder->disconnect(this);
    m_scanning = false;
    ++m_pass;
    emit probesFinished(m_lastProbes);
    emit finished(winner != nullptr, found);
    Dispose(losers);
}

void TesselScanner::Dispose(std::vector<std::unique_ptr<TPortFinder>> &finders)
{
    // Ports close now; the objects go from the event loop, since one of them
    // may be the sender of the signal that ended the pass.
    for (auto &finder : finders) {
        finder->Close();
        finder.release()->deleteLater();
    }
    finders.clear();
}

void TesselScanner::Abort()
{
    if (!m_scanning)
        return;
    m_deadline.stop();
    for (const auto &finder : m_finders)
        finder->disconnect(this);
    Dispose(m_finders);
    m_scanning = false;
    ++m_pass;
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
