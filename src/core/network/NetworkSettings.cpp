/*
 * Converts IPv4 addresses between dotted text and 32-bit values, checks IP settings, packs Wi-Fi
 * credentials, SNMP settings and text fields into register words, and reads Wi-Fi scan output from
 * netsh or nmcli. TNetworkSettings reads and writes the controller's network registers through the
 * Modbus master; replies come back through blockRead and are decoded by their start register.
 * Applying SNMP is a chain of four writes in a fixed order: identity, server, read community,
 * write community. Each write's reply starts the next write, and m_snmpStep and m_snmpId track the
 * write in flight. EndSnmp resets both fields and reports the step where the chain stopped.
 */
#include "NetworkSettings.h"

#include "link/ControllerConnection.h"
#include "link/ModbusMaster.h"
#include "registers/Controller.h"
#include "registers/ParameterStore.h"
#include "registers/RegisterText.h"
#include "i18n/Translation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QTime>

#include <algorithm>

namespace network {

QString IPToText(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(ip & 0xFF)
        .arg((ip >> 8) & 0xFF)
        .arg((ip >> 16) & 0xFF)
        .arg((ip >> 24) & 0xFF);
}

namespace {

// The four parts of a valid address, first part first.
bool SplitAddress(const QString &text, quint32 parts[4])
{
    const QStringList list = text.split(u'.');
    if (list.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString &p = list.at(i);
        if (p.isEmpty() || p.size() > 3)
            return false;
        quint32 v = 0;
        for (QChar c : p) {
            if (c < u'0' || c > u'9')
                return false;
            v = v * 10 + quint32(c.unicode() - u'0');
        }
        if (v > 255)
            return false;
        parts[i] = v;
    }
    return true;
}

} // namespace

bool IsValidIP(const QString &text)
{
    quint32 parts[4];
    return SplitAddress(text, parts);
}

quint32 TextToIP(const QString &text)
{
    quint32 p[4];
    if (!SplitAddress(text, p))
        return 0;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (p[3] << 24);
}

bool IsValidNetmask(const QString &text)
{
    quint32 p[4];
    if (!SplitAddress(text, p))
        return false;
    // Ones from the first part on, then zeros only: the host bits, inverted,
    // are a run of ones at the low end.
    const quint32 mask = (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    const quint32 host = ~mask;
    return (host & (host + 1)) == 0;
}

TTypedText FixAddressTyping(const QString &text, int cursor)
{
    TTypedText out{text, cursor};
    // Leading dots are removed and the cursor goes to the start. Otherwise runs of dots collapse
    // and the cursor steps back one: "1..2" with cursor 3 becomes "1.2" with cursor 2.
    if (text.startsWith(u'.')) {
        qsizetype n = 0;
        while (n < text.size() && text.at(n) == u'.')
            ++n;
        out.text = text.mid(n);
        out.cursor = 0;
    } else if (text.contains(QStringLiteral(".."))) {
        // A pasted run of dots collapses to one as well.
        while (out.text.contains(QStringLiteral("..")))
            out.text.replace(QStringLiteral(".."), QStringLiteral("."));
        out.cursor = cursor - 1;
    } else if (text.count(u'.') > 3) {
        // A fourth dot is handled by removing the last dot in the text.
        out.text.remove(text.lastIndexOf(u'.'), 1);
        out.cursor = cursor - 1;
    }
    // Keeps the cursor inside the corrected text, since the adjustments above can push it out of
    // range.
    out.cursor = std::clamp(out.cursor, 0, int(out.text.size()));
    return out;
}

namespace {

// Whole characters as UTF-8 up to `bytes` bytes, then spaces up to `bytes`.
QByteArray PaddedBytes(const QString &text, int bytes)
{
    QByteArray out;
    // Stops before a character that would not fit whole, so a multi-byte UTF-8 sequence is never
    // cut. With a budget of 2, "çã" keeps only "ç", whose 2 bytes fill the budget.
    for (const char32_t c : text.toUcs4()) {
        const QByteArray one = QString::fromUcs4(&c, 1).toUtf8();
        if (out.size() + one.size() > bytes)
            break;
        out += one;
    }
    out.append(bytes - out.size(), ' ');
    return out;
}

} // namespace

TRegisterValues EncodeWifiCredentials(const QString &ssid, const QString &password)
{
    // Two fixed-width fields, SSID then password, are packed two bytes per register with the first
    // byte high: "AB" becomes 0x4142. An odd final byte is not packed.
    const QByteArray bytes = PaddedBytes(ssid, kWifiTextChars) + PaddedBytes(password, kWifiTextChars);
    TRegisterValues regs;
    regs.reserve(kWifiRegisters);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        regs << quint16((quint8(bytes.at(i)) << 8) | quint8(bytes.at(i + 1)));
    return regs;
}

TIpSettings DecodeIpSettings(const TRegisterValues &values)
{
    // Each address takes two registers through FromHalves. QList::value yields 0 past the end.
    // DHCP is any mode word other than kModeFixed.
    const auto address = [&](int i) { return IPToText(FromHalves(values.value(i), values.value(i + 1))); };
    TIpSettings s;
    s.ip = address(0);
    s.mask = address(2);
    s.gateway = address(4);
    s.dns = address(6);
    s.dhcp = values.value(8) != kModeFixed;
    return s;
}

TRegisterValues EncodeIpSettings(const TIpSettings &s)
{
    TRegisterValues regs;
    // Same layout that DecodeIpSettings reads: ip, mask, gateway and dns as two words each, then
    // the mode. Invalid text encodes as 0.
    for (const QString *field : {&s.ip, &s.mask, &s.gateway, &s.dns}) {
        const quint32 ip = TextToIP(*field);
        regs << HighHalf(ip) << LowHalf(ip);
    }
    regs << (s.dhcp ? kModeDhcp : kModeFixed);
    return regs;
}

TIpCheck CheckIpSettings(const TIpSettings &s)
{
    // Fields are checked in this order, and the first bad one is reported.
    if (!IsValidIP(s.ip))
        return TIpCheck::BadIp;
    if (!IsValidNetmask(s.mask))
        return TIpCheck::BadMask;
    if (!IsValidIP(s.gateway))
        return TIpCheck::BadGateway;
    if (!IsValidIP(s.dns))
        return TIpCheck::BadDns;
    return TIpCheck::Ok;
}

const char *IpCheckMessage(TIpCheck check)
{
    switch (check) {
    case TIpCheck::Ok: return "";
    case TIpCheck::BadIp:
    // A bad SNMP trap server uses the same message as a bad IP.
    case TIpCheck::BadTrapServer: return TextoFixo("IP inválido");
    case TIpCheck::BadMask: return TextoFixo("Máscara de rede inválida");
    case TIpCheck::BadGateway: return TextoFixo("Gateway inválido");
    case TIpCheck::BadDns: return TextoFixo("DNS inválido");
    }
    return "";
}

TSnmpServer DecodeSnmpServer(const TRegisterValues &values)
{
    TSnmpServer s;
    s.trapServer = IPToText(FromHalves(values.value(0), values.value(1)));
    s.agentPort = values.value(2);
    s.trapPort = values.value(3);
    s.enabled = values.value(4) != 0;
    return s;
}

TRegisterValues EncodeSnmpServer(const TSnmpServer &s)
{
    const quint32 ip = TextToIP(s.trapServer);
    return {HighHalf(ip), LowHalf(ip), s.agentPort, s.trapPort, quint16(s.enabled ? 1 : 0)};
}

TRegisterValues EncodeTextField(const QString &text, int registers)
{
    // The text is cut to two characters per register and surplus registers are dropped. When room
    // remains and the last word's low byte is not zero, a zero word is appended so the field is
    // terminated within its size.
    TRegisterValues regs = EncodeTextToRegisters(text.left(2 * registers));
    if (regs.size() > registers)
        regs.resize(registers);
    if (!regs.isEmpty() && regs.size() < registers && (regs.last() & 0xFF) != 0)
        regs << 0;
    return regs;
}

namespace {

constexpr int kFirst24GHzChannel = 1;
constexpr int kLast24GHzChannel = 14;

bool Is24GHz(int channel)
{
    // Only channels 1 to 14 count as 2.4 GHz; networks seen only on other channels are left out.
    return channel >= kFirst24GHzChannel && channel <= kLast24GHzChannel;
}

} // namespace

QStringList ParseNetshNetworks(const QString &output)
{
    QStringList list;
    QString current;
    bool on24 = false;
    // A network is kept only if it has a name, at least one of its channel lines is 2.4 GHz, and
    // the name is not yet listed. It runs at each new SSID line and once after the last line.
    const auto flush = [&] {
        if (!current.isEmpty() && on24 && !list.contains(current))
            list << current;
    };
    const QStringList lines = output.split(u'\n');
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // Lines without a colon carry no field, and the value is everything after the first colon.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        if (line.startsWith(QLatin1String("SSID"), Qt::CaseInsensitive)
            && !line.contains(QLatin1String("BSSID"), Qt::CaseInsensitive)) {
            flush();
            current = line.mid(colon + 1).trimmed();
            on24 = false;
        } else if (line.startsWith(QLatin1String("Channel"), Qt::CaseInsensitive)
                   || line.startsWith(QLatin1String("Canal"), Qt::CaseInsensitive)) {
            bool ok = false;
            const int channel = line.mid(colon + 1).trimmed().toInt(&ok);
            if (ok && Is24GHz(channel))
                on24 = true;
        }
    }
    flush();
    return list;
}

namespace {

// The fields of one terse nmcli line: ':' separates, "\:" and "\\" escape.
QStringList TerseFields(const QString &line)
{
    // Backslash takes the next character literally; a trailing lone backslash is kept. Example:
    // "my\:net:6:70" gives "my:net", "6" and "70".
    QStringList fields{QString()};
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            fields.last() += line.at(++i);
        } else if (c == u':') {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

} // namespace

QStringList ParseNmcliNetworks(const QString &output)
{
    QStringList list;
    for (const QString &raw : output.split(u'\n')) {
        QString line = raw;
        // Strips a CR so the channel field still parses as a number.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList f = TerseFields(line);
        // A line needs at least the SSID and CHAN fields.
        if (f.size() < 2)
            continue;
        const QString name = f.at(0).trimmed();
        bool ok = false;
        const int channel = f.at(1).trimmed().toInt(&ok);
        if (!name.isEmpty() && ok && Is24GHz(channel) && !list.contains(name))
            list << name;
    }
    return list;
}

} // namespace network

// ---- scanners -------------------------------------------------------------------

namespace {
constexpr int kScanTimeoutMs = 30000;
} // namespace

QString TNetshWifiScanner::ScanFilePath(const QString &folder, const QTime &now)
{
    const QDir dir(folder);
    const QString path = dir.filePath(QStringLiteral("wifi_scan.txt"));
    // The fixed name is reused when it is absent or can be deleted; otherwise a time-stamped name
    // is used, so 14:05:09 gives wifi_scan_140509.txt.
    if (!QFile::exists(path) || QFile::remove(path))
        return path;
    return dir.filePath(QStringLiteral("wifi_scan_%1.txt").arg(now.toString(QStringLiteral("hhmmss"))));
}

TWifiScanResult TNetshWifiScanner::Scan()
{
    TWifiScanResult result;
#ifdef Q_OS_WIN
    const QString path = ScanFilePath(QDir::tempPath(), QTime::currentTime());
    QProcess process;
    process.setProgram(QStringLiteral("cmd.exe"));
    // The scan runs through cmd.exe with its output redirected to the file. Native arguments pass
    // the quoting as written.
    process.setNativeArguments(QStringLiteral("/c netsh wlan show networks mode=bssid > \"%1\"")
                                   .arg(QDir::toNativeSeparators(path)));
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        constexpr unsigned long kCreateNoWindow = 0x08000000; // no console window
        args->flags |= kCreateNoWindow;
    });
    process.start();
    if (!process.waitForStarted()) {
        result.error = QStringLiteral("netsh could not be started: %1").arg(process.errorString());
        return result;
    }
    process.waitForFinished(kScanTimeoutMs);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("netsh wrote no scan file");
        return result;
    }
    // The console's code page.
    result.networks = network::ParseNetshNetworks(QString::fromLocal8Bit(file.readAll()));
#else
    result.error = QStringLiteral("netsh is a Windows command");
#endif
    return result;
}

TWifiScanResult TNmcliWifiScanner::Scan()
{
    TWifiScanResult result;
    const QString nmcli = QStandardPaths::findExecutable(QStringLiteral("nmcli"));
    if (nmcli.isEmpty()) {
        result.error = QStringLiteral("nmcli (NetworkManager) is not installed");
        return result;
    }
    QProcess process;
    process.start(nmcli, {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("SSID,CHAN,SIGNAL"),
                          QStringLiteral("dev"), QStringLiteral("wifi"), QStringLiteral("list")});
    if (!process.waitForStarted()) {
        result.error = QStringLiteral("nmcli could not be started: %1").arg(process.errorString());
        return result;
    }
    if (!process.waitForFinished(kScanTimeoutMs)) {
        // On timeout the process is killed and reaped before the error is returned.
        process.kill();
        process.waitForFinished();
        result.error = QStringLiteral("nmcli did not answer in time");
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.error = QStringLiteral("nmcli failed: %1")
                           .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
        return result;
    }
    // Terse output is read as UTF-8, while the error text above uses the local 8-bit encoding.
    result.networks = network::ParseNmcliNetworks(QString::fromUtf8(process.readAllStandardOutput()));
    return result;
}

std::unique_ptr<TWifiScanner> DefaultWifiScanner()
{
#ifdef Q_OS_WIN
    // The scanner is chosen at compile time by platform.
    return std::make_unique<TNetshWifiScanner>();
#else
    return std::make_unique<TNmcliWifiScanner>();
#endif
}

// ---- the controller's settings -------------------------------------------------

using namespace network;

TNetworkSettings::TNetworkSettings(TController &controller, QObject *parent)
    : QObject(parent), m_controller(controller)
{
    // Block replies are routed by start register in OnBlockRead. Write replies drive the SNMP
    // chain.
    connect(&controller, &TController::blockRead, this, &TNetworkSettings::OnBlockRead);
    connect(&controller.master(), &ModbusMaster::multipleRegistersWrite, this, &TNetworkSettings::OnWriteReply);
    // Requests still queued when the link closes never complete.
    connect(&controller.link(), &TControllerConnection::resetToDisconnected, this, [this] {
        if (m_snmpStep)
            EndSnmp(false, m_snmpStep);
    });
}

quint32 TNetworkSettings::ReadIpSettings()
{
    // Returns the request's transaction id, or 0 with no request when the controller is not
    // active.
    return m_controller.Active() ? m_controller.master().ReadHoldingRegisters(kIpStart, kIpCount) : 0;
}

quint32 TNetworkSettings::ReadSnmp()
{
    // Reads only the identity block; the other SNMP blocks are decoded in OnBlockRead when their
    // replies arrive.
    return m_controller.Active() ? m_controller.master().ReadHoldingRegisters(kSnmpIdentStart, kSnmpIdentRegisters)
                                 : 0;
}

void TNetworkSettings::OnBlockRead(quint16 start, const TRegisterValues &values)
{
    switch (start) {
    case kIpStart:
        // Short replies are ignored for blocks that decode a fixed number of registers.
        if (values.size() >= kIpCount)
            emit ipSettingsRead(DecodeIpSettings(values));
        break;
    case kSnmpIdentStart:
        emit snmpIdentRead(DecodeRegisterText(values));
        break;
    case kSnmpServerStart:
        if (values.size() >= kSnmpServerCount)
            emit snmpServerRead(DecodeSnmpServer(values));
        break;
    case kSnmpReadStart:
        emit snmpReadCommunityRead(DecodeRegisterText(values));
        break;
    case kSnmpWriteStart:
        emit snmpWriteCommunityRead(DecodeRegisterText(values));
        break;
    default:
        break;
    }
}

quint32 TNetworkSettings::SendCredentials(const QString &ssid, const QString &password)
{
    // Returns 0 with nothing sent when the controller is inactive or the name is not sendable.
    if (!m_controller.Active() || !IsSendableWifiName(ssid))
        return 0;
    return m_controller.master().WriteMultipleRegisters(kWifiStart, EncodeWifiCredentials(ssid, password));
}

TIpCheck TNetworkSettings::ApplyIpSettings(const TIpSettings &s)
{
    const TIpCheck check = CheckIpSettings(s);
    // The write's id is not kept, so its reply never matches m_snmpId and does not touch the SNMP
    // chain. The check result is returned even when nothing is sent.
    if (check == TIpCheck::Ok && m_controller.Active())
        m_controller.master().WriteMultipleRegisters(kIpStart, EncodeIpSettings(s));
    return check;
}

quint32 TNetworkSettings::Restart()
{
    return m_controller.RestartController();
}

TIpCheck TNetworkSettings::ApplySnmp(const TSnmpSettings &s)
{
    if (!s.server.trapServer.isEmpty() && !IsValidIP(s.server.trapServer))
        return TIpCheck::BadTrapServer;
    m_snmp = s;
    // A new apply replaces a chain still running: its reply is no longer awaited.
    m_snmpId = 0;
    SnmpStep(kWriteSnmpIdent);
    return TIpCheck::Ok;
}

// The chain relies on the four step codes being consecutive in the order ident, server, read,
// write. OnWriteReply moves on with step + 1, and EndSnmp tests the range.
void TNetworkSettings::SnmpStep(int code)
{
    quint16 start = 0;
    TRegisterValues words;
    switch (code) {
    case kWriteSnmpIdent:
        start = kSnmpIdentStart;
        words = EncodeTextField(m_snmp.ident, kSnmpIdentRegisters);
        break;
    case kWriteSnmpServer:
        start = kSnmpServerStart;
        words = EncodeSnmpServer(m_snmp.server);
        break;
    case kWriteSnmpRead:
        start = kSnmpReadStart;
        words = EncodeTextField(m_snmp.readCommunity, kSnmpCommunityRegisters);
        break;
    case kWriteSnmpWrite:
        start = kSnmpWriteStart;
        words = EncodeTextField(m_snmp.writeCommunity, kSnmpCommunityRegisters);
        break;
    default:
        EndSnmp(false, code);
        return;
    }
    // An empty text ends the chain here: the later settings are not sent.
    if (words.isEmpty() || !m_controller.Active()) {
        EndSnmp(false, code);
        return;
    }
    m_snmpStep = code;
    // A parameter send in flight keeps its own sequence code.
    if (!m_controller.sending())
        m_controller.link().writeFrom = code;
    m_snmpId = m_controller.master().WriteMultipleRegisters(start, words);
    // A zero id means the write was not queued, so the chain ends at this step.
    if (!m_snmpId)
        EndSnmp(false, code);
}

void TNetworkSettings::OnWriteReply(const TTransactionInfo &info, quint16, quint16, const TRegisterValues &)
{
    // Only the reply to the chain's own write is handled; replies to other writes and to replaced
    // chains are ignored.
    if (info.ID == 0 || info.ID != m_snmpId)
        return;
    m_snmpId = 0;
    const int step = m_snmpStep;
    if (info.Reply != srNormalReply) {
        EndSnmp(false, step);
        return;
    }
    // The write-community step is the last; every earlier step starts the next.
    if (step == kWriteSnmpWrite)
        EndSnmp(true, step);
    else
        SnmpStep(step + 1);
}

void TNetworkSettings::EndSnmp(bool complete, int step)
{
    m_snmpStep = 0;
    m_snmpId = 0;
    int &writeFrom = m_controller.link().writeFrom;
    // Only an SNMP code is cleared, which leaves a parameter send's code in place.
    if (writeFrom >= kWriteSnmpIdent && writeFrom <= kWriteSnmpWrite)
        writeFrom = store::kWriteNone;
    emit snmpFinished(complete, step);
}

TWifiScanResult TNetworkSettings::ScanNetworks()
{
    // The scanner is created on first use and kept. Scan blocks for up to 30 seconds.
    if (!m_scanner)
        m_scanner = DefaultWifiScanner();
    return m_scanner->Scan();
}
