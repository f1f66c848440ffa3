// The controller's network settings: address text and encoding, the
// validation of the IP configuration, the Wi-Fi credential block, the text
// fields of the SNMP agent, the parsers of the Wi-Fi scans, and the writes
// (only while linked) with the SNMP chain.
#include "ControllerFixture.h"

#include "network/NetworkSettings.h"
#include "registers/RegisterText.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>

using namespace network;

namespace {

TEST(NetworkAddress, ValidationTable)
{
    struct Case {
        const char *text;
        bool ip;
        bool mask;
    };
    const Case cases[] = {
        {"192.168.1.10", true, false},
        {"0.0.0.0", true, true},
        {"255.255.255.255", true, true},
        {"255.255.255.0", true, true},
        {"255.255.254.0", true, true},
        {"255.255.255.252", true, true},
        {"255.0.0.0", true, true},
        {"128.0.0.0", true, true},
        {"255.255.0.255", true, false},  // ones after a zero
        {"255.254.255.0", true, false},
        {"0.255.255.255", true, false},
        {"255.255.255.1", true, false},
        {"255.255.255", false, false},    // three parts
        {"1.2.3.4.5", false, false},
        {"256.1.1.1", false, false},
        {"1.1.1.256", false, false},
        {"1..1.1", false, false},
        {"1.1.1.", false, false},
        {".1.1.1", false, false},
        {"", false, false},
        {"a.b.c.d", false, false},
        {"1.2.3.-4", false, false},
        {"1.2.3.+4", false, false},
        {" 1.2.3.4", false, false},
        {"1.2.3.4 ", false, false},
        {"1.2.3.0004", false, false},     // four digits
        {"4294967297.0.0.1", false, false},
        {"01.2.3.4", true, false},
    };
    for (const Case &c : cases) {
        // SCOPED_TRACE adds the row's text to any failure message, so a failing row can be found
        // in the table.
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsValidIP(text), c.ip);
        EXPECT_EQ(IsValidNetmask(text), c.mask);
    }
}

TEST(NetworkAddress, TextAndNumberBothWays)
{
    struct Case {
        const char *text;
        quint16 high;
        quint16 low;
    };
    const Case cases[] = {
        {"192.168.1.10", 2561, 43200},
        {"10.0.0.1", 256, 10},
        {"255.255.255.0", 255, 65535},
        {"10.0.0.254", 65024, 10},
        {"8.8.8.8", 2056, 2056},
        {"0.0.0.0", 0, 0},
        {"255.255.255.255", 65535, 65535},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const quint32 ip = TextToIP(QString::fromUtf8(c.text));
        EXPECT_EQ(HighHalf(ip), c.high);
        EXPECT_EQ(LowHalf(ip), c.low);
        // FromHalves rebuilds the 32-bit value from the two registers, and IPToText must give back
        // exactly the text that went in.
        EXPECT_EQ(IPToText(FromHalves(c.high, c.low)), QString::fromUtf8(c.text));
    }
    // Unreadable text is 0.0.0.0, and a part above 255 never spills into the next byte.
    for (const char *bad : {"", "1.2.3", "300.1.1.1", "1.2.3.4.5", "x.1.1.1"})
        EXPECT_EQ(TextToIP(QString::fromUtf8(bad)), 0u) << bad;
}

// FixAddressTyping takes the edited text and cursor position and returns the corrected pair. Runs
// of dots collapse to one, a leading dot goes, and a dot beyond the third is dropped. Each
// character removed before the cursor moves it back by one. For example, "..12" with the cursor at
// 2 becomes "12" with the cursor at 0. In "1.2.3.4.5" the fourth dot is removed, which joins the
// last two parts.
TEST(NetworkAddress, TypingRule)
{
    struct Case {
        const char *typed;
        int cursor;
        const char *text;
        int after;
    };
    const Case cases[] = {
        {"1..", 3, "1.", 2},               // a second dot typed after the first
        {"1..2", 2, "1.2", 1},
        {"1.2.3.4.", 8, "1.2.3.4", 7},     // a fourth dot is removed again
        {"1.2.3.4.5", 8, "1.2.3.45", 7},   // the last one goes
        {".", 1, "", 0},
        {"..12", 2, "12", 0},
        {"1....2", 3, "1.2", 2},           // a pasted run collapses
        {"192.168.1.10", 12, "192.168.1.10", 12},
        {"", 0, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const TTypedText out = FixAddressTyping(QString::fromUtf8(c.typed), c.cursor);
        EXPECT_EQ(out.text, QString::fromUtf8(c.text));
        EXPECT_EQ(out.cursor, c.after);
    }
}

// Starting from a valid set, each row spoils one field and expects the matching code and its
// message text. The first row names no field, so it changes nothing and checks that the valid set
// gives Ok with an empty message.
TEST(NetworkIp, TheFieldsAreCheckedInOrder)
{
    const TIpSettings good{QStringLiteral("10.0.0.1"), QStringLiteral("255.255.255.0"),
                           QStringLiteral("10.0.0.254"), QStringLiteral("8.8.8.8"), true};
    struct Case {
        const char *field;
        const char *value;
        TIpCheck check;
        const char *message;
    };
    const Case cases[] = {
        {"", "", TIpCheck::Ok, ""},
        {"ip", "256.1.1.1", TIpCheck::BadIp, "IP inválido"},
        {"ip", "", TIpCheck::BadIp, "IP inválido"},
        {"mask", "255.255.255", TIpCheck::BadMask, "Máscara de rede inválida"},
        {"mask", "255.0.255.0", TIpCheck::BadMask, "Máscara de rede inválida"},
        {"gateway", "10.0.0", TIpCheck::BadGateway, "Gateway inválido"},
        {"dns", "8.8.8.8.8", TIpCheck::BadDns, "DNS inválido"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        TIpSettings s = good;
        const QString v = QString::fromUtf8(c.value);
        const QString f = QString::fromUtf8(c.field);
        if (f == u"ip") s.ip = v;
        if (f == u"mask") s.mask = v;
        if (f == u"gateway") s.gateway = v;
        if (f == u"dns") s.dns = v;
        EXPECT_EQ(CheckIpSettings(s), c.check);
        EXPECT_EQ(QString::fromUtf8(IpCheckMessage(c.check)), QString::fromUtf8(c.message));
    }
    // Two faults: the first field in order is the one reported.
    TIpSettings two = good;
    two.dns = QStringLiteral("x");
    two.mask = QStringLiteral("1.2.3.4");
    EXPECT_EQ(CheckIpSettings(two), TIpCheck::BadMask);
}

TEST(NetworkIp, BlockBothWays)
{
    const TIpSettings s{QStringLiteral("10.0.0.1"), QStringLiteral("255.255.255.0"),
                        QStringLiteral("10.0.0.254"), QStringLiteral("8.8.8.8"), true};
    EXPECT_EQ(EncodeIpSettings(s), (TRegisterValues{256, 10, 255, 65535, 65024, 10, 2056, 2056, 40}));
    TIpSettings fixed = s;
    fixed.dhcp = false;
    EXPECT_EQ(EncodeIpSettings(fixed).last(), 20);

    // On reading, 20 is fixed addresses and any other value DHCP.
    for (quint16 mode : {quint16(20), quint16(40), quint16(0), quint16(21)}) {
        TRegisterValues v{256, 10, 255, 65535, 65024, 10, 2056, 2056, mode};
        const TIpSettings d = DecodeIpSettings(v);
        EXPECT_EQ(d.dhcp, mode != 20) << mode;
        EXPECT_EQ(d.ip, s.ip);
        EXPECT_EQ(d.mask, s.mask);
        EXPECT_EQ(d.gateway, s.gateway);
        EXPECT_EQ(d.dns, s.dns);
    }
}

// Rebuilds the text from count registers starting at first, taking each register's high byte
// before its low one. It then decodes the bytes as UTF-8, so padding and multibyte characters can
// be compared as text.
QString BytesOf(const TRegisterValues &regs, int first, int count)
{
    QByteArray b;
    for (int i = first; i < first + count; ++i)
        b.append(char(regs.at(i) >> 8)).append(char(regs.at(i) & 0xFF));
    return QString::fromUtf8(b);
}

// The block is 40 registers: 20 (40 bytes) for the network name, then 20 for the password. Each is
// sent as UTF-8, padded with spaces to 40 bytes or cut to 40. "Café" takes five bytes, so 35
// spaces follow it. The password of 39 x's and é would need 41 bytes; cutting at 40 would split é,
// so é is left out and one space fills the last byte.
TEST(NetworkWifi, CredentialsArePaddedToFortyAndCut)
{
    const QString name35 = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345678");
    const QString long45 = QStringLiteral("0123456789012345678901234567890123456789ABCDE");
    struct Case {
        QString ssid, password, sentName, sentPassword;
    };
    const Case cases[] = {
        {name35, QStringLiteral("pw"), name35 + QString(5, u' '), QStringLiteral("pw") + QString(38, u' ')},
        {QStringLiteral("Casa"), long45, QStringLiteral("Casa") + QString(36, u' '), long45.left(40)},
        {QString(), QString(), QString(40, u' '), QString(40, u' ')},
        // Characters go out as UTF-8; a cut never splits one.
        {QStringLiteral("Café"), QString(39, u'x') + QStringLiteral("é"), QStringLiteral("Café") + QString(35, u' '),
         QString(39, u'x') + u' '},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ssid.toStdString());
        const TRegisterValues regs = EncodeWifiCredentials(c.ssid, c.password);
        // ASSERT ends the row here if the size is wrong, because BytesOf indexes registers up to
        // 39.
        ASSERT_EQ(regs.size(), 40);
        EXPECT_EQ(BytesOf(regs, 0, 20), c.sentName);
        EXPECT_EQ(BytesOf(regs, 20, 20), c.sentPassword);
    }
    // The first of each pair in the high byte.
    EXPECT_EQ(EncodeWifiCredentials(QStringLiteral("AB"), {}).at(0), 0x4142);
}

// EncodeTextField packs UTF-8 bytes two per register, high byte first, and returns only the
// registers it fills, never more than the given count. A zero byte marks the end. An odd-length
// text puts it in the low byte of its last register; an even one gets a whole zero register, but
// only while the field has room.
TEST(NetworkSnmp, TextFieldsEndWhereTheyShould)
{
    struct Case {
        const char *text;
        int registers;
        TRegisterValues sent;
    };
    const Case cases[] = {
        {"", 15, {}},
        {"pub", 15, {0x7075, 0x6200}},
        // An even text gets its end mark, so what the field held before does not show through.
        {"ab", 15, {0x6162, 0x0000}},
        {"abcd", 2, {0x6162, 0x6364}},              // exactly full: no room for the mark
        {"abcdef", 2, {0x6162, 0x6364}},            // cut to the field
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EncodeTextField(QString::fromUtf8(c.text), c.registers), c.sent);
    }
    // Written over a longer text, the field reads back as the new text.
    TRegisterValues field = EncodeTextField(QStringLiteral("private"), 15);
    field.resize(15);
    const TRegisterValues shorter = EncodeTextField(QStringLiteral("mine"), 15);
    std::copy(shorter.begin(), shorter.end(), field.begin());
    EXPECT_EQ(DecodeRegisterText(field), QStringLiteral("mine"));
    // A 60-character identification fills its 30 registers and no more.
    EXPECT_EQ(EncodeTextField(QString(70, u'x'), 30).size(), 30);
}

// The server block is five registers: the trap server address as high and low halves, the two
// numbers as given, then the enabled flag. An empty address encodes as 0, 0, just as unreadable
// text reads as 0.0.0.0.
TEST(NetworkSnmp, ServerBlockBothWays)
{
    const TSnmpServer s{QStringLiteral("192.168.1.10"), 161, 162, true};
    EXPECT_EQ(EncodeSnmpServer(s), (TRegisterValues{2561, 43200, 161, 162, 1}));
    EXPECT_EQ(DecodeSnmpServer({2561, 43200, 161, 162, 1}), s);
    EXPECT_TRUE(DecodeSnmpServer({0, 0, 1, 2, 7}).enabled); // any non-zero value is yes
    EXPECT_FALSE(DecodeSnmpServer({0, 0, 1, 2, 0}).enabled);
    const TSnmpServer none{QString(), 161, 162, false};
    EXPECT_EQ(EncodeSnmpServer(none), (TRegisterValues{0, 0, 161, 162, 0}));
}

// ---- scans ------------------------------------------------------------------------

const char *const kNetsh = R"(
Interface name : Wi-Fi
There are 5 networks currently visible.

SSID 1 : Casa
    Network type            : Infrastructure
    Authentication          : WPA2-Personal
    Encryption              : CCMP
    BSSID 1                 : aa:bb:cc:dd:ee:01
         Signal             : 90%
         Radio type         : 802.11n
         Band               : 2.4 GHz
         Channel            : 6
         Channel Utilization: 12 (4 %)
    BSSID 2                 : aa:bb:cc:dd:ee:02
         Signal             : 70%
         Radio type         : 802.11ac
         Band               : 5 GHz
         Channel            : 36

SSID 2 : Escritorio5G
    Network type            : Infrastructure
    BSSID 1                 : aa:bb:cc:dd:ee:03
         Channel            : 36

SSID 3 :
    Network type            : Infrastructure
    BSSID 1                 : aa:bb:cc:dd:ee:04
         Channel            : 1

SSID 4 : Casa
    BSSID 1                 : aa:bb:cc:dd:ee:05
         Channel            : 11

SSID 5 : Oficina: Fundos
    BSSID 1                 : aa:bb:cc:dd:ee:06
         Channel            : 14
)";

// A name line opens a network, and the channel lines beneath it decide whether it is kept; the
// result keeps the order of first appearance. The name is everything after the first separator, so
// "Oficina: Fundos" keeps its own colon and survives on channel 14.
TEST(WifiScan, NetshOutput)
{
    // Casa on 6 and 36 once, reported twice once; 5 GHz only and unnamed left out.
    EXPECT_EQ(ParseNetshNetworks(QString::fromUtf8(kNetsh)),
              (QStringList{QStringLiteral("Casa"), QStringLiteral("Oficina: Fundos")}));
}

// Keys match regardless of letter case, "Canal" is accepted as the channel key, and CR LF endings
// are handled. Only channels 1 to 14 keep a network; 0, 15 and a non-number do not. A channel line
// seen before any name line is ignored, so A, with only channel 36, is dropped.
TEST(WifiScan, NetshVariants)
{
    struct Case {
        const char *output;
        QStringList networks;
    };
    const Case cases[] = {
        {"", {}},
        // Portuguese output, other letter case, CR LF line ends.
        {"ssid 1 : Rede\r\n  bssid 1 : x\r\n   Canal : 3\r\n", {QStringLiteral("Rede")}},
        {"SSID 1 : A\n Channel : 15\nSSID 2 : B\n Channel : 0\nSSID 3 : C\n Channel : x\n", {}},
        {"SSID 1 : A\n Channel : 1\nSSID 2 : B\n Channel : 14\n",
         {QStringLiteral("A"), QStringLiteral("B")}},
        // A channel before any name belongs to no network.
        {" Channel : 6\nSSID 1 : A\n Channel : 36\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(ParseNetshNetworks(QString::fromUtf8(c.output)), c.networks);
    }
}

// Each nmcli line is name, channel and a third field, separated by colons; a colon or backslash
// inside the name is escaped with a backslash. The same channel rule applies: 149 drops
// Escritorio5G, and the empty name is skipped. Casa appears once though it is seen three times.
// The C string doubles each backslash, so the input holds Back\\slash and the result is
// Back\slash.
TEST(WifiScan, NmcliOutput)
{
    const char *out = "Casa:6:90\n"
                      "Casa:36:70\n"
                      "Escritorio5G:149:60\n"
                      ":1:40\n"
                      "Oficina\\: Fundos:11:30\n"
                      "Casa:1:20\n"
                      "Back\\\\slash:3:10\n";
    EXPECT_EQ(ParseNmcliNetworks(QString::fromUtf8(out)),
              (QStringList{QStringLiteral("Casa"), QStringLiteral("Oficina: Fundos"), QStringLiteral("Back\\slash")}));
}

// ScanFilePath returns wifi_scan.txt in the given folder, removing any file already there. When
// that name cannot be cleared, it falls back to a name carrying the given time as hhmmss, so
// 09:05:07 gives wifi_scan_090507.txt.
TEST(WifiScan, ScanFileNameInTheTemporaryFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("wifi_scan.txt"));
    EXPECT_EQ(TNetshWifiScanner::ScanFilePath(dir.path(), QTime(9, 5, 7)), plain);
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();
    // An old scan is removed first.
    EXPECT_EQ(TNetshWifiScanner::ScanFilePath(dir.path(), QTime(9, 5, 7)), plain);
    EXPECT_FALSE(QFile::exists(plain));
    // A name that cannot be removed (here a folder of that name) gives way to one with the time.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("wifi_scan.txt/x")));
    EXPECT_EQ(TNetshWifiScanner::ScanFilePath(dir.path(), QTime(9, 5, 7)),
              QDir(dir.path()).filePath(QStringLiteral("wifi_scan_090507.txt")));
}

// ---- writes -----------------------------------------------------------------------

class NetworkWrites : public ControllerFixture {
protected:
    // The settings object takes the fixture's controller by reference. It is therefore created
    // after the fixture's SetUp and destroyed before its TearDown.
    void SetUp() override
    {
        ControllerFixture::SetUp();
        net = std::make_unique<TNetworkSettings>(*controller);
    }
    void TearDown() override
    {
        net.reset();
        ControllerFixture::TearDown();
    }
    // Lists every logged request except reads (function 3) as function:start:count. For example, a
    // nine-register write at 32100 appears as "16:32100:9".
    QStringList writes() const
    {
        QStringList out;
        for (const auto &r : fake->requests)
            if (r.function != 3)
                out << QStringLiteral("%1:%2:%3").arg(r.function).arg(r.start).arg(r.count);
        return out;
    }
    TSnmpSettings snmp() const
    {
        return {QStringLiteral("Sala 1"), {QStringLiteral("192.168.1.10"), 161, 162, true}, QStringLiteral("public"),
                QStringLiteral("private")};
    }
    std::unique_ptr<TNetworkSettings> net;
};

// Without identify() there is no link. The calls that return a number give 0, and the checks still
// return Ok because the values are valid. Yet the fake receives nothing, and no SNMP chain is left
// running.
TEST_F(NetworkWrites, NothingGoesOutWithoutALink)
{
    const TIpSettings s{QStringLiteral("10.0.0.1"), QStringLiteral("255.255.255.0"),
                        QStringLiteral("10.0.0.254"), QStringLiteral("8.8.8.8"), true};
    EXPECT_EQ(net->SendCredentials(QStringLiteral("Casa"), QStringLiteral("x")), 0u);
    EXPECT_EQ(net->ApplyIpSettings(s), TIpCheck::Ok);
    EXPECT_EQ(net->ApplySnmp(snmp()), TIpCheck::Ok);
    EXPECT_EQ(net->Restart(), 0u);
    EXPECT_EQ(net->ReadIpSettings(), 0u);
    EXPECT_FALSE(net->snmpSending());
    EXPECT_TRUE(fake->requests.isEmpty());
}

// A bad mask is refused before anything is sent. Once the mask is valid, the nine-register block
// goes to 32100 in one write with mode word 40. Restart then writes the single value 55449 to
// 19108.
TEST_F(NetworkWrites, IpSettingsAreWrittenOnlyWhenValid)
{
    identify();
    TIpSettings s{QStringLiteral("10.0.0.1"), QStringLiteral("255.255.255"), QStringLiteral("10.0.0.254"),
                  QStringLiteral("8.8.8.8"), true};
    EXPECT_EQ(net->ApplyIpSettings(s), TIpCheck::BadMask);
    EXPECT_TRUE(writes().isEmpty());
    s.mask = QStringLiteral("255.255.255.0");
    EXPECT_EQ(net->ApplyIpSettings(s), TIpCheck::Ok);
    ASSERT_EQ(writes(), QStringList{QStringLiteral("16:32100:9")});
    EXPECT_EQ(fake->requests.last().values, (TRegisterValues{256, 10, 255, 65535, 65024, 10, 2056, 2056, 40}));
    net->Restart();
    EXPECT_EQ(fake->requests.last().start, 19108);
    EXPECT_EQ(fake->requests.last().values, TRegisterValues{55449});
}

// Each block is written only after the previous write is answered: identification at 3240, server
// at 32109, read community at 3270, write community at 3285. "Sala 1" and "public" are six bytes
// plus a zero register, so four registers each. "private" is seven bytes with its zero in the last
// low byte, also four registers. snmpFinished carries true, and writeFrom no longer shows
// kWriteSnmpWrite at the end.
TEST_F(NetworkWrites, SnmpChainWritesFourBlocksInTurn)
{
    identify();
    QSignalSpy done(net.get(), &TNetworkSettings::snmpFinished);
    ASSERT_EQ(net->ApplySnmp(snmp()), TIpCheck::Ok);
    // One at a time: the next goes out when the previous one is answered.
    EXPECT_EQ(writes(), QStringList{QStringLiteral("16:3240:4")});
    EXPECT_EQ(link->writeFrom, kWriteSnmpIdent);
    // A single answerAll call lets the other three blocks go out, each after the answer to the one
    // before.
    answerAll();
    EXPECT_EQ(writes(), (QStringList{QStringLiteral("16:3240:4"), QStringLiteral("16:32109:5"),
                                     QStringLiteral("16:3270:4"), QStringLiteral("16:3285:4")}));
    EXPECT_EQ(regs[32109], 2561);
    EXPECT_EQ(regs[32113], 1);
    ASSERT_EQ(done.count(), 1);
    EXPECT_TRUE(done.at(0).at(0).toBool());
    EXPECT_FALSE(net->snmpSending());
    EXPECT_NE(link->writeFrom, kWriteSnmpWrite);
}

// An empty identification or an unreadable trap server stops the chain before any write. An empty
// read community stops it after the server block. A refused reply to the server block (rejectStart
// 32109) stops it there as well, while -1 refuses nothing. In every row the sending flag ends
// cleared.
TEST_F(NetworkWrites, SnmpChainStopsAtAnEmptyTextOrARefusal)
{
    identify();
    struct Case {
        const char *name;
        std::function<void(TSnmpSettings &)> change;
        int rejectStart;
        QStringList written;
    };
    const Case cases[] = {
        {"empty identification", [](TSnmpSettings &s) { s.ident.clear(); }, -1, {}},
        {"empty read community", [](TSnmpSettings &s) { s.readCommunity.clear(); }, -1,
         {QStringLiteral("16:3240:4"), QStringLiteral("16:32109:5")}},
        {"refused server block", [](TSnmpSettings &) {}, 32109,
         {QStringLiteral("16:3240:4"), QStringLiteral("16:32109:5")}},
        {"unreadable trap server", [](TSnmpSettings &s) { s.server.trapServer = QStringLiteral("192.168.1"); }, -1,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log is cleared so each row's writes are counted on their own, while the same
        // settings object carries over between rows.
        fake->clearLog();
        TSnmpSettings s = snmp();
        c.change(s);
        net->ApplySnmp(s);
        answerAll(c.rejectStart);
        EXPECT_EQ(writes(), c.written);
        EXPECT_FALSE(net->snmpSending());
    }
}

// The fake's registers are preloaded with each block, then both reads are started and answered
// together; each signal must fire exactly once with the decoded value. Mode word 20 makes dhcp
// false. The server block uses 1161 and 1162, which differ from the values used elsewhere, so the
// test shows they come from the registers.
TEST_F(NetworkWrites, RepliesFillTheSettings)
{
    identify();
    QSignalSpy ip(net.get(), &TNetworkSettings::ipSettingsRead);
    QSignalSpy server(net.get(), &TNetworkSettings::snmpServerRead);
    QSignalSpy read(net.get(), &TNetworkSettings::snmpReadCommunityRead);
    QSignalSpy write(net.get(), &TNetworkSettings::snmpWriteCommunityRead);
    QSignalSpy ident(net.get(), &TNetworkSettings::snmpIdentRead);
    const TRegisterValues block{256, 10, 255, 65535, 65024, 10, 2056, 2056, 20};
    for (int i = 0; i < block.size(); ++i)
        regs[32100 + i] = block[i];
    const TRegisterValues server5{2561, 43200, 1161, 1162, 1};
    for (int i = 0; i < 5; ++i)
        regs[32109 + i] = server5[i];
    // Places the text into the fake's registers, starting at the given address, as
    // EncodeTextToRegisters packs it.
    const auto put = [&](quint16 at, const char *text) {
        const TRegisterValues t = EncodeTextToRegisters(QString::fromUtf8(text));
        for (int i = 0; i < t.size(); ++i)
            regs[at + i] = t[i];
    };
    put(3240, "Sala 1");
    put(3270, "leitura");
    put(3285, "escrita");
    net->ReadIpSettings();
    net->ReadSnmp();
    answerAll();
    ASSERT_EQ(ip.count(), 1);
    const auto s = ip.at(0).at(0).value<TIpSettings>();
    EXPECT_EQ(s, (TIpSettings{QStringLiteral("10.0.0.1"), QStringLiteral("255.255.255.0"),
                              QStringLiteral("10.0.0.254"), QStringLiteral("8.8.8.8"), false}));
    ASSERT_EQ(server.count(), 1);
    EXPECT_EQ(server.at(0).at(0).value<network::TSnmpServer>(),
              (network::TSnmpServer{QStringLiteral("192.168.1.10"), 1161, 1162, true}));
    ASSERT_EQ(ident.count(), 1);
    EXPECT_EQ(ident.at(0).at(0).toString(), QStringLiteral("Sala 1"));
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read.at(0).at(0).toString(), QStringLiteral("leitura"));
    ASSERT_EQ(write.count(), 1);
    EXPECT_EQ(write.at(0).at(0).toString(), QStringLiteral("escrita"));
}

} // namespace
