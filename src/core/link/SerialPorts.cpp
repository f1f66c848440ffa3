#include "SerialPorts.h"

#include <QCollator>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QtGlobal>

#include <algorithm>
#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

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
    // The serial-port map the drivers publish, in the order the registry
    // lists it. Its value names look like "\Device\Serial0": the settings
    // class takes backslashes as key separators and cannot read them, so the
    // key is read directly.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = DWORD(std::size(name));
        wchar_t data[512];
        DWORD dataSize = sizeof(data);
        DWORD type = 0;
        const LONG rc = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                      reinterpret_cast<LPBYTE>(data), &dataSize);
        // Values of another type, or too long for a port name, are skipped.
        if (rc == ERROR_MORE_DATA || (rc == ERROR_SUCCESS && type != REG_SZ))
            continue;
        if (rc != ERROR_SUCCESS)
            break; // ERROR_NO_MORE_ITEMS, or the key went away
        qsizetype length = qsizetype(dataSize / sizeof(wchar_t));
        while (length > 0 && data[length - 1] == L'\0')
            --length;
        ports << QString::fromWCharArray(data, length);
    }
    RegCloseKey(key);
#else
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports << info.systemLocation();
    // Device names in a stable order, ttyUSB2 before ttyUSB10.
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(ports.begin(), ports.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
#endif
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
