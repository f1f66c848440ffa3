#include "SerialPorts.h"

#include <QCollator>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QtGlobal>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QStringList systemPorts()
{
    QStringList ports;
#ifdef Q_OS_WIN
    // The serial-port map of the registry, as the drivers publish it.
    QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
                  QSettings::NativeFormat);
    for (const QString &key : map.childKeys()) {
        const QVariant v = map.value(key);
        if (v.typeId() == QMetaType::QString)
            ports << v.toString();
    }
#else
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
#endif
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return ports;
}

} // namespace

QStringList ListSerialPorts()
{
    if (qEnvironmentVariableIsSet("TESSEL_SERIAL_PORTS")) {
#ifdef Q_OS_WIN
        const QChar sep = u';';
#else
        const QChar sep = u':';
#endif
        QStringList ports;
        for (const QString &p : qEnvironmentVariable("TESSEL_SERIAL_PORTS").split(sep)) {
            if (!p.trimmed().isEmpty())
                ports << p.trimmed();
        }
        return ports;
    }
    return systemPorts();
}

QString SanitizePortName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() >= 32 && c.unicode() <= 126)
            out += c;
    }
    return out;
}

QString DescribePortProblem(const QString &port)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    const QByteArray path = QFile::encodeName(port);
    if (::stat(path.constData(), &st) != 0)
        return QStringLiteral("no such port");
    if (!S_ISCHR(st.st_mode))
        return QStringLiteral("not a serial device");
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const bool tty = ::isatty(fd);
    ::close(fd);
    if (!tty)
        return QStringLiteral("not a serial device");
    return {};
#else
    if (!QFileInfo::exists(port) && !port.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
        return QStringLiteral("no such port");
    return {};
#endif
}
