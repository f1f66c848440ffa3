/*
 * Sorts a port that could not be probed into one outcome, either from an errno value or by trying
 * the device again directly, and names each outcome in plain words for the probe list. The
 * classification only looks at the device and never leaves it open.
 */
#include "PortProbe.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Any errno not listed here, such as EIO, falls through to Error.
PortProbeOutcome ProbeOutcomeFromErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortProbeOutcome::Missing;
    case EACCES:
    case EPERM:
        return PortProbeOutcome::NoPermission;
    case EBUSY:
        return PortProbeOutcome::Busy;
    default:
        return PortProbeOutcome::Error;
    }
}

PortProbeOutcome ClassifyUnopenablePort(const QString &port, QString *detail)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(port);
    struct stat st {};
    // A path that does not exist fails here with ENOENT and reports Missing before any open is
    // tried.
    if (::stat(path.constData(), &st) != 0) {
        const int e = errno;
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(e));
        return ProbeOutcomeFromErrno(e);
    }
    // These are the same flags the direct probe uses, so a permission error shows as NoPermission
    // rather than Busy.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(e));
        return ProbeOutcomeFromErrno(e);
    }
    ::close(fd);
    // The device opens for us but not for the serial layer: another program
    // holds its lock.
    if (detail)
        *detail = QStringLiteral("in use by another program");
    return PortProbeOutcome::Busy;
#else
    if (detail)
        detail->clear();
    Q_UNUSED(port);
    return PortProbeOutcome::Error;
#endif
}

const char *PortProbeOutcomeName(PortProbeOutcome outcome)
{
    switch (outcome) {
    case PortProbeOutcome::Answered: return "answered";
    case PortProbeOutcome::NoAnswer: return "no answer";
    case PortProbeOutcome::Busy: return "busy";
    case PortProbeOutcome::NoPermission: return "no permission";
    case PortProbeOutcome::Missing: return "missing";
    case PortProbeOutcome::Error: return "error";
    }
    return "?";
}
