// tessel monitor / tessel logs end to end against the simulated controller.
#include "TestSupport.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogExport.h"
#include "logs/Logs.h"
#include "monitor/LiveData.h"
#include "registers/Controller.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<QJsonObject> jsonLines(const QString &out)
{
    QList<QJsonObject> objects;
    // One object per non-empty line; a line that does not parse gives an empty object.
    for (const QString &line : out.split(u'\n', Qt::SkipEmptyParts))
        objects << QJsonDocument::fromJson(line.toUtf8()).object();
    return objects;
}

// A number with one implied decimal, written with a comma as the panel does.
QString Tenths(int v)
{
    // Tenths(2304) gives "230,4": whole part from division by 10, the single decimal from the
    // remainder.
    return QStringLiteral("%1,%2").arg(v / 10).arg(v % 10);
}

class CliMonitorLogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApp();
        // The test process uses Portuguese, so Traduzir in the checks gives the same text as
        // tessel run with --lang pt.
        SetCurrentLanguage(lgPortuguese);
    }
    void startSim(const QStringList &options = {}) { ASSERT_TRUE(sim.start(options)) << sim.error().toStdString(); }
    CliResult tessel(QStringList args)
    {
        // --lang pt and --port are added after the caller's arguments, and the run may take up to
        // 60 seconds.
        return RunTessel(args << QStringLiteral("--lang") << QStringLiteral("pt") << QStringLiteral("--port") << sim.port(),
                         {}, 60000);
    }
    QByteArray bytes(const QString &path)
    {
        QFile f(path);
        // On a failed open the test is marked failed and an empty array is returned, so later
        // comparisons fail rather than crash.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return f.readAll();
    }

    SimProcess sim;
    QTemporaryDir dir;
};

} // namespace

// Each poll's values are the block it came with, decoded by hand.
TEST_F(CliMonitorLogs, MonitorPrintsTheLiveBlockDecoded)
{
    startSim();
    const CliResult r = tessel({QStringLiteral("monitor"), QStringLiteral("--json"), QStringLiteral("--seconds"), QStringLiteral("6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QJsonObject> polls = jsonLines(r.out);
    // Six seconds of monitoring must yield at least two polls.
    ASSERT_GE(polls.size(), 2) << r.out.toStdString();
    for (const QJsonObject &poll : polls) {
        const QJsonArray reg = poll.value(QStringLiteral("registers")).toArray();
        // Every poll carries the full block of 77 elements that its values are decoded from.
        ASSERT_EQ(reg.size(), 77);
        const auto w = [&reg](int k) { return reg[k].toInt(); };
        const QJsonObject mains = poll.value(QStringLiteral("mains")).toObject();
        const QJsonObject gen = poll.value(QStringLiteral("generator")).toObject();
        // Voltages in tenths: mains R-N is element 43, generator U-V element 15.
        EXPECT_EQ(mains.value(QStringLiteral("phaseNeutral")).toArray()[0].toString(), Tenths(w(43)));
        EXPECT_EQ(gen.value(QStringLiteral("phasePhase")).toArray()[0].toString(), Tenths(w(15)));
        // The energy counter: 32 bits over elements 73 and 74, in tenths of hundredths.
        const quint32 energy = ((quint32(w(73)) << 16) | quint32(w(74))) / 10;
        EXPECT_EQ(poll.value(QStringLiteral("energyKWh")).toString(),
                  QStringLiteral("%1,%2").arg(energy / 100, 8, 10, QLatin1Char('0')).arg(energy % 100, 2, 10, QLatin1Char('0')));
        // Lamps are status bits of element 7: bit 0 automatic, bit 10 generator available.
        const QJsonObject lamps = poll.value(QStringLiteral("lamps")).toObject();
        EXPECT_EQ(lamps.value(QStringLiteral("auto")).toBool(), bool(w(7) & 0x0001));
        // The generator lamp is lit by either bit 10 or bit 9.
        EXPECT_EQ(lamps.value(QStringLiteral("generator")).toBool(), bool(w(7) & (1 << 10)) || bool(w(7) & (1 << 9)));
        // Alarms: elements 3..6 hold bits 63..0; each set bit is named.
        QStringList expected;
        for (int bit = 0; bit < 64; ++bit) {
            // Bits 0–15 are in element 6 and bits 48–63 in element 3; bit 20, for instance, is bit
            // 4 of element 5.
            const int element = 6 - bit / 16;
            if ((w(element) >> (bit % 16)) & 1)
                if (const char *text = TAlarmTicker::AlarmText(bit))
                    expected << Traduzir(QString::fromUtf8(text));
        }
        QStringList alarms;
        for (const QJsonValue &a : poll.value(QStringLiteral("alarms")).toArray())
            alarms << a.toString();
        EXPECT_EQ(alarms, expected);
    }
    // The simulated unit has one warning standing and a counter past 16 bits.
    const QJsonArray first = polls.first().value(QStringLiteral("registers")).toArray();
    // A non-zero high word (element 73) shows the counter has passed 16 bits.
    EXPECT_GT(first[73].toInt(), 0);
    EXPECT_FALSE(polls.first().value(QStringLiteral("alarms")).toArray().isEmpty());
}

TEST_F(CliMonitorLogs, MonitorRecordsTimeStampedRows)
{
    startSim();
    const QString csv = dir.filePath(QStringLiteral("live.csv"));
    const CliResult r = tessel({QStringLiteral("monitor"), QStringLiteral("--csv"), csv, QStringLiteral("--seconds"), QStringLiteral("6")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Rows end in CRLF and cells are separated by semicolons; the first row is the header.
    const QStringList rows = QString::fromUtf8(bytes(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 3) << "a header and at least two polls";
    const QStringList header = rows.first().split(u';');
    EXPECT_EQ(header.first(), QStringLiteral("time"));
    EXPECT_TRUE(header.contains(QStringLiteral("mains_v_pn1")));
    EXPECT_TRUE(header.contains(QStringLiteral("energy_kwh")));
    QDateTime previous;
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(u';');
        EXPECT_EQ(cells.size(), header.size()) << rows[i].toStdString();
        // The first cell of each row is an ISO time with milliseconds, and times must not go
        // backwards.
        const QDateTime t = QDateTime::fromString(cells.first(), Qt::ISODateWithMs);
        ASSERT_TRUE(t.isValid()) << cells.first().toStdString();
        if (previous.isValid()) {
            EXPECT_GE(t, previous);
        }
        previous = t;
    }
    // One line per poll on the terminal as well.
    EXPECT_EQ(r.out.count(u'\n'), rows.size() - 1);
}

// The log as the window reads and exports it: the same reader, the same
// bytes, newest first as the controller's pointer gives them.
TEST_F(CliMonitorLogs, LogsComeNewestFirstAndExportAsTheWindowDoes)
{
    startSim();
    const CliResult listed = tessel({QStringLiteral("logs"), QStringLiteral("faults"), QStringLiteral("--json")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // The listing is one JSON line, and its "entries" array holds the log.
    const QJsonArray entries = jsonLines(listed.out).value(0).value(QStringLiteral("entries")).toArray();
    ASSERT_GE(entries.size(), 2);
    int faults = 0;
    QDateTime previous;
    for (int i = 0; i < entries.size(); ++i) {
        const QJsonObject e = entries[i].toObject();
        // Indexes are 1-based and follow the listed order.
        EXPECT_EQ(e.value(QStringLiteral("index")).toInt(), i + 1);
        // Times have minute resolution only, so equal neighbours are allowed; later entries must
        // not be newer.
        const QDateTime t = QDateTime::fromString(e.value(QStringLiteral("time")).toString(), QStringLiteral("dd/MM/yyyy HH:mm"));
        ASSERT_TRUE(t.isValid());
        if (previous.isValid()) {
            EXPECT_LE(t, previous) << "newest first";
        }
        previous = t;
        if (e.value(QStringLiteral("type")).toString() == u"fault") {
            ++faults;
            // A fault carries what the controller kept of the moment.
            const QJsonObject snap = e.value(QStringLiteral("snapshot")).toObject();
            EXPECT_FALSE(snap.value(QStringLiteral("speed")).toString().isEmpty()) << i;
        } else {
            EXPECT_FALSE(e.contains(QStringLiteral("snapshot")));
        }
    }
    EXPECT_GT(faults, 0);

    struct Export {
        const char *log;
        const char *option;
        TLogKind kind;
    };
    // The order of these three matters: written[i] below is compared with the window export for
    // exports[i].
    const Export exports[] = {{"faults", "--csv", TLogKind::FaultsWarnings},
                              {"events", "--csv", TLogKind::Events},
                              {"events", "--txt", TLogKind::Events}};
    QList<QByteArray> written;
    for (const Export &x : exports) {
        const QString path = dir.filePath(QStringLiteral("%1%2").arg(QLatin1String(x.log), QLatin1String(x.option)));
        const CliResult r = tessel({QStringLiteral("logs"), QLatin1String(x.log), QLatin1String(x.option), path});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        written << bytes(path);
    }

    // The window's way: its reader over the same port, its export functions.
    TControllerConnection link;
    TController controller(link);
    bool identified = false;
    // The handler is connected before ConnectTo so that the identification signal cannot be
    // missed.
    QObject::connect(&controller, &TController::identificationComplete, [&] { identified = true; });
    link.ConnectTo(sim.port());
    link.TimerUsbTimer();
    ASSERT_TRUE(WaitUntil([&] { return identified; }, 30000));
    TLogReader reader(controller);
    // One reader is reused, and its LogEntries are exported right after each pass completes,
    // before the next pass starts.
    for (int i = 0; i < 3; ++i) {
        reader.StartPass(exports[i].kind);
        ASSERT_TRUE(WaitUntil([&] { return reader.complete(exports[i].kind); }, 60000));
        const QString path = dir.filePath(QStringLiteral("window%1").arg(i));
        QString error;
        // CSV files must match byte for byte; the text report is compared line by line, because
        // its date line carries the current date.
        if (QLatin1String(exports[i].option) == u"--csv") {
            ASSERT_TRUE(ExportCsv(reader.LogEntries, exports[i].kind, path, &error));
            EXPECT_EQ(written[i], bytes(path)) << i;
        } else {
            ASSERT_TRUE(ExportTextReport(reader.LogEntries, exports[i].kind, QDateTime::currentDateTime(),
                                         controller.idLine, path, &error));
            // Byte for byte but for the report's date line.
            QList<QByteArray> cli = written[i].split('\n'), window = bytes(path).split('\n');
            // The line counts must be equal, and at most one line may differ.
            ASSERT_EQ(cli.size(), window.size());
            int differing = 0;
            for (int l = 0; l < cli.size(); ++l)
                differing += cli[l] != window[l];
            EXPECT_LE(differing, 1);
        }
    }
}

TEST_F(CliMonitorLogs, UsageErrors)
{
    startSim();
    // Bad usage covers a missing log name, an unknown log name, --json with --csv for logs, a
    // non-numeric --seconds and --json with --csv for monitor.
    const QStringList cases[] = {
        {QStringLiteral("logs")},
        {QStringLiteral("logs"), QStringLiteral("alarms")},
        {QStringLiteral("logs"), QStringLiteral("faults"), QStringLiteral("--json"), QStringLiteral("--csv"), dir.filePath(QStringLiteral("x.csv"))},
        {QStringLiteral("monitor"), QStringLiteral("--seconds"), QStringLiteral("soon")},
        {QStringLiteral("monitor"), QStringLiteral("--json"), QStringLiteral("--csv"), dir.filePath(QStringLiteral("y.csv"))},
    };
    for (const QStringList &args : cases) {
        const CliResult r = tessel(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    // The refused export must not leave its CSV file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.csv"))));
}
