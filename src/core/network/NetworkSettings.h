#pragma once

#include "link/ModbusTypes.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class TController;

// The controller's network interface as the suite sets it up: Wi-Fi
// credentials, IP configuration, SNMP agent, and the restart that makes the
// new settings take effect.
namespace network {

inline constexpr quint16 kWifiStart = 29000;      // 20 name registers, then 20 password registers
inline constexpr int kWifiTextChars = 40;         // per text, padded with spaces
inline constexpr int kWifiRegisters = kWifiTextChars; // 20 + 20
inline constexpr int kWifiFieldMax = 32;          // name and password fields
inline constexpr quint16 kIpStart = 32100;        // IP, mask, gateway, DNS (two halves each), mode
inline constexpr int kIpCount = 9;
inline constexpr quint16 kModeDhcp = 40;
inline constexpr quint16 kModeFixed = 20;
inline constexpr quint16 kSnmpIdentStart = 3240;
inline constexpr int kSnmpIdentRegisters = 30;
inline constexpr quint16 kSnmpServerStart = 32109; // trap server (two halves), agent port, trap port, enabled
inline constexpr int kSnmpServerCount = 5;
inline constexpr quint16 kSnmpReadStart = 3270;
inline constexpr quint16 kSnmpWriteStart = 3285;
inline constexpr int kSnmpCommunityRegisters = 15;
inline constexpr int kAddressFieldMax = 15;
// Sequence codes of the SNMP apply chain (kept in the link's writeFrom).
inline constexpr int kWriteSnmpIdent = 1221;
inline constexpr int kWriteSnmpServer = 1222;
inline constexpr int kWriteSnmpRead = 1223;
inline constexpr int kWriteSnmpWrite = 1224;

// a.b.c.d is the number a + 256 b + 65536 c + 16777216 d (first part lowest).
QString IPToText(quint32 ip);
// 0 unless the text is a valid address (IsValidIP): a part above 255 would
// spill into its neighbour's byte.
quint32 TextToIP(const QString &text);
// Exactly four dot-separated parts, each one to three decimal digits of 0..255.
bool IsValidIP(const QString &text);
// A valid address whose ones, read from the first part on, are contiguous.
bool IsValidNetmask(const QString &text);
// The two registers of an address: high half first.
inline quint16 HighHalf(quint32 ip) { return quint16(ip >> 16); }
inline quint16 LowHalf(quint32 ip) { return quint16(ip & 0xFFFF); }
inline quint32 FromHalves(quint16 high, quint16 low) { return (quint32(high) << 16) | low; }

// The typing rule of the address fields: the text and caret after one edit.
struct TTypedText {
    QString text;
    int cursor = 0;
    bool operator==(const TTypedText &) const = default;
};
TTypedText FixAddressTyping(const QString &text, int cursor);

// The 40 registers at 29000: name then password, each as 40 bytes padded
// with spaces, two per register, the first in the high byte. Texts are sent
// as UTF-8 (what access points broadcast); a text cut at 40 bytes never
// splits a character.
TRegisterValues EncodeWifiCredentials(const QString &ssid, const QString &password);
// A network name that can be sent: an empty one would leave the controller on no network at all.
inline bool IsSendableWifiName(const QString &ssid)
{
    return !ssid.trimmed().isEmpty();
}

// The IP configuration block 32100 x 9.
struct TIpSettings {
    QString ip;
    QString mask;
    QString gateway;
    QString dns;
    bool dhcp = true;
    bool operator==(const TIpSettings &) const = default;
};
TIpSettings DecodeIpSettings(const TRegisterValues &values);
// Nine words; the texts must be valid (CheckIpSettings).
TRegisterValues EncodeIpSettings(const TIpSettings &s);

enum class TIpCheck { Ok, BadIp, BadMask, BadGateway, BadDns, BadTrapServer };
// The fields in the order IP, mask, gateway, DNS; the first failure counts.
TIpCheck CheckIpSettings(const TIpSettings &s);
// The Portuguese message of a failed check (empty for Ok); show it through Traduzir.
const char *IpCheckMessage(TIpCheck check);

// The SNMP agent: identification 3240 x 30, server block 32109 x 5,
// communities 3270 x 15 and 3285 x 15.
struct TSnmpServer {
    QString trapServer;
    quint16 agentPort = 161;
    quint16 trapPort = 162;
    bool enabled = false;
    bool operator==(const TSnmpServer &) const = default;
};
TSnmpServer DecodeSnmpServer(const TRegisterValues &values);
TRegisterValues EncodeSnmpServer(const TSnmpServer &s);
struct TSnmpSettings {
    QString ident;
    TSnmpServer server;
    QString readCommunity;
    QString writeCommunity;
};
// A text field of `registers` registers: cut to fit, and ended by a zero
// register when it leaves room, so a shorter text never runs on into what
// the field held before. Empty for an empty text.
TRegisterValues EncodeTextField(const QString &text, int registers);

// Wi-Fi networks around the PC.
QStringList ParseNetshNetworks(const QString &output);
// `nmcli -t -f SSID,CHAN,SIGNAL dev wifi list`: colons inside a name come as "\:".
QStringList ParseNmcliNetworks(const QString &output);

} // namespace network

using TIpSettings = network::TIpSettings;
using TIpCheck = network::TIpCheck;
using TSnmpSettings = network::TSnmpSettings;

// The scan of nearby Wi-Fi networks with the PC's own adapter. Only named
// networks with an access point on a 2.4 GHz channel (1..14) are listed,
// each once, in the order found.
struct TWifiScanResult {
    QStringList networks;
    // Why nothing could be scanned (empty when the scan ran).
    QString error;
};

class TWifiScanner {
public:
    virtual ~TWifiScanner() = default;
    // Runs the scan and waits for it.
    virtual TWifiScanResult Scan() = 0;
};

// Windows: "netsh wlan show networks mode=bssid" into "wifi_scan.txt" in the
// temporary folder, run hidden.
class TNetshWifiScanner : public TWifiScanner {
public:
    TWifiScanResult Scan() override;
    // The output file in `folder`: "wifi_scan.txt", removed first; when it
    // cannot be removed, "wifi_scan_hhmmss.txt" with the time of `now`.
    static QString ScanFilePath(const QString &folder, const class QTime &now);
};

// Elsewhere: NetworkManager's command line, when it is installed.
class TNmcliWifiScanner : public TWifiScanner {
public:
    TWifiScanResult Scan() override;
};

// The scanner of this platform.
std::unique_ptr<TWifiScanner> DefaultWifiScanner();

// The network settings of the connected controller: reads the blocks the
// pages show (their replies come through the controller's dispatcher) and
// writes them. Every write goes out only while the link is active; without
// a link it is skipped silently.
class TNetworkSettings : public QObject {
    Q_OBJECT
public:
    explicit TNetworkSettings(TController &controller, QObject *parent = nullptr);

    // Reads; 0 when nothing was sent.
    quint32 ReadIpSettings();
    quint32 ReadSnmp();

    // 0 (nothing sent) without a link or without a network name.
    quint32 SendCredentials(const QString &ssid, const QString &password);
    // Checks the four addresses first; nothing is written on a failure.
    TIpCheck ApplyIpSettings(const TIpSettings &s);
    quint32 Restart();
    // Starts the chain identification, server block, read community, write
    // community; an empty text ends it at that step. A trap server address
    // that is neither empty nor valid is refused before anything is written
    // (empty is sent as 0.0.0.0).
    TIpCheck ApplySnmp(const TSnmpSettings &s);
    bool snmpSending() const { return m_snmpStep != 0; }

    // The scan, through the platform's scanner unless the test gave one.
    void setScanner(std::unique_ptr<TWifiScanner> scanner) { m_scanner = std::move(scanner); }
    TWifiScanResult ScanNetworks();

signals:
    void ipSettingsRead(const network::TIpSettings &s);
    void snmpIdentRead(const QString &ident);
    void snmpServerRead(const network::TSnmpServer &s);
    void snmpReadCommunityRead(const QString &community);
    void snmpWriteCommunityRead(const QString &community);
    // The SNMP chain ended: all four written, or stopped at `step` (a
    // sequence code) by an empty text, a refused write or a lost link.
    void snmpFinished(bool complete, int step);

private:
    void OnBlockRead(quint16 start, const TRegisterValues &values);
    void OnWriteReply(const TTransactionInfo &info, quint16 start, quint16 count,
                      const TRegisterValues &values);
    void SnmpStep(int code);
    void EndSnmp(bool complete, int step);

    TController &m_controller;
    std::unique_ptr<TWifiScanner> m_scanner;
    TSnmpSettings m_snmp;
    int m_snmpStep = 0;
    quint32 m_snmpId = 0;
};

