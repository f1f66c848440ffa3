// tessel monitor / tessel logs: the live block and the two logs, read as the
// window reads them, for scripts and recordings.
#include "CliCommon.h"

#include "i18n/Translation.h"
#include "link/ControllerConnection.h"
#include "logs/LogExport.h"
#include "logs/Logs.h"
#include "monitor/LiveData.h"
#include "registers/Controller.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QFile>
#include <QTimer>

#include <limits>

namespace {

// Limit for opening the port and waiting for identification.
constexpr int kIdentifyTimeoutMs = 4000;
// Limit for single replies; the log pass below allows four times this, 120000 ms.
constexpr int kReplyTimeoutMs = 30000;

// Takes any range of QString, such as a three-phase array or a QStringList, and keeps its order.
QJsonArray Texts(const auto &texts)
{
    QJsonArray a;
    for (const QString &t : texts)
        a.append(t);
    return a;
}

// Each three-phase quantity becomes an array of the displayed texts; the load percent stays a
// number.
QJsonObject SideJson(const TSideValues &s)
{
    return {{QStringLiteral("phaseNeutral"), Texts(s.phaseNeutral)},
            {QStringLiteral("phasePhase"), Texts(s.phasePhase)},
            {QStringLiteral("frequency"), s.frequency},
            {QStringLiteral("current"), Texts(s.current)},
            {QStringLiteral("active"), Texts(s.active)},
            {QStringLiteral("reactive"), Texts(s.reactive)},
            {QStringLiteral("apparent"), Texts(s.apparent)},
            {QStringLiteral("powerFactor"), Texts(s.powerFactor)},
            {QStringLiteral("loadPercent"), s.loadPercent}};
}

// The lamps of the panel: on, or blinking, is lit.
struct TLamp {
    // Key used in the JSON lamps object and in the lamps word of text lines and CSV.
    const char *name;
    // Bit index in the live status word.
    int bit;
    // Second bit that also lights the lamp; -1 when the lamp has none.
    int blinkBit;
};
// The order of this table is the order of lamps in text, CSV and JSON output.
const TLamp kLamps[] = {
    {"auto", statusbit::kAuto, -1},
    {"manual", statusbit::kManual, -1},
    {"inhibited", statusbit::kInhibited, -1},
    {"warning", statusbit::kWarning, -1},
    {"fault", statusbit::kFault, -1},
    {"engine", statusbit::kEngineRunning, statusbit::kEngineBlink},
    {"generator", statusbit::kGenAvailable, statusbit::kGenBlink},
    {"mains", statusbit::kMainsAvailable, statusbit::kMainsBlink},
    {"bus", statusbit::kBus, -1},
    {"mainsBreaker", statusbit::kMainsBreaker, -1},
    {"generatorBreaker", statusbit::kGenBreaker, -1},
};

bool Lit(quint16 status, const TLamp &l)
{
    // Either bit lights the lamp: a status with only the engine blink bit set still lists
    // "engine".
    return ((status >> l.bit) & 1u) || (l.blinkBit >= 0 && ((status >> l.blinkBit) & 1u));
}

// The active alarms as the ticker names them, warnings then faults.
QStringList AlarmTexts(quint64 matrix)
{
    QStringList out;
    // All 64 bits are scanned in ascending order; a set bit without a ticker text is skipped.
    for (int bit = 0; bit < 64; ++bit)
        if ((matrix >> bit) & 1u)
            if (const char *text = TAlarmTicker::AlarmText(bit))
                out << Traduzir(QString::fromUtf8(text));
    return out;
}

// One poll, flattened in a fixed order: the CSV's columns and the line's words.
struct TPoll {
    // Parallel to values: the name at an index labels the value at that index.
    QStringList names;
    QStringList values;
    void add(const QString &name, const QString &value)
    {
        names << name;
        values << value;
    }
};

// Each poll yields 58 cells in fixed order: time, 23 per side for mains then generator, six engine
// gauges, hours, energy, fuel litres, lamps and alarms; the CSV header is the names of the first
// poll.
TPoll Flatten(const QDateTime &when, const TController &c, const TEngineValues &engine)
{
    TPoll p;
    p.add(QStringLiteral("time"), when.toString(Qt::ISODateWithMs));
    const auto side = [&p](const char *prefix, const TSideValues &s) {
        const QString pre = QLatin1String(prefix);
        for (int i = 0; i < 3; ++i)
            p.add(pre + QStringLiteral("_v_pn%1").arg(i + 1), s.phaseNeutral[size_t(i)]);
        for (int i = 0; i < 3; ++i)
            p.add(pre + QStringLiteral("_v_pp%1").arg(i + 1), s.phasePhase[size_t(i)]);
        p.add(pre + QStringLiteral("_hz"), s.frequency);
        // Keeps each suffix beside its array; with the number appended directly, "_kvar" and phase
        // 2 make "mains_kvar2", while the voltages read "mains_v_pn2".
        const std::pair<const char *, const std::array<QString, 3> *> triples[] = {
            {"_a", &s.current}, {"_kw", &s.active}, {"_kvar", &s.reactive}, {"_kva", &s.apparent}, {"_pf", &s.powerFactor}};
        for (const auto &[suffix, values] : triples)
            for (int i = 0; i < 3; ++i)
                p.add(pre + QLatin1String(suffix) + QString::number(i + 1), (*values)[size_t(i)]);
        p.add(pre + QStringLiteral("_load_pct"), QString::number(s.loadPercent));
    };
    side("mains", c.live.mains);
    side("gen", c.live.generator);
    p.add(QStringLiteral("rpm"), engine.rpm.text);
    p.add(QStringLiteral("temperature"), engine.temp.text);
    p.add(QStringLiteral("oil_pressure"), engine.pres.text);
    p.add(QStringLiteral("fuel_level"), engine.level.text);
    p.add(QStringLiteral("battery"), engine.bat.text);
    p.add(QStringLiteral("consumption"), engine.cons.text);
    // Hours and minutes join with ':'; energy and fuel litres join their two parts with a decimal
    // comma.
    p.add(QStringLiteral("hours"), c.live.lblHoras + u':' + c.live.lblMinutos);
    p.add(QStringLiteral("energy_kwh"), c.live.KWH_H + u',' + c.live.KWH_L);
    p.add(QStringLiteral("fuel_litres"), c.live.lblConsLitros + u',' + c.live.lblConsFrac);
    QStringList lit;
    for (const TLamp &l : kLamps)
        if (Lit(c.live.StatusLed, l))
            lit << QLatin1String(l.name);
    p.add(QStringLiteral("lamps"), lit.join(u' '));
    // Lamps are space-separated and alarms " | "-separated, so one cell holds every entry.
    p.add(QStringLiteral("alarms"), AlarmTexts(c.live.alarmMatrix).join(QStringLiteral(" | ")));
    return p;
}

// Besides the decoded values, the JSON form carries the raw status word and the first kLiveCount
// raw registers.
QJsonObject PollJson(const QDateTime &when, const TController &c, const TEngineValues &engine)
{
    QJsonObject lamps;
    for (const TLamp &l : kLamps)
        lamps.insert(QLatin1String(l.name), Lit(c.live.StatusLed, l));
    QJsonArray registers;
    for (int k = 0; k < TController::kLiveCount; ++k)
        registers.append(c.Registro[size_t(k)]);
    const auto gauge = [](const TGaugeValue &g) { return g.text; };
    return {{QStringLiteral("time"), when.toString(Qt::ISODateWithMs)},
            {QStringLiteral("mains"), SideJson(c.live.mains)},
            {QStringLiteral("generator"), SideJson(c.live.generator)},
            {QStringLiteral("engine"),
             QJsonObject{{QStringLiteral("rpm"), gauge(engine.rpm)},
                         {QStringLiteral("temperature"), gauge(engine.temp)},
                         {QStringLiteral("oilPressure"), gauge(engine.pres)},
                         {QStringLiteral("fuelLevel"), gauge(engine.level)},
                         {QStringLiteral("battery"), gauge(engine.bat)},
                         {QStringLiteral("consumption"), gauge(engine.cons)}}},
            {QStringLiteral("hours"), c.live.lblHoras + u':' + c.live.lblMinutos},
            {QStringLiteral("energyKWh"), c.live.KWH_H + u',' + c.live.KWH_L},
            {QStringLiteral("fuelLitres"), c.live.lblConsLitros + u',' + c.live.lblConsFrac},
            {QStringLiteral("status"), c.live.StatusLed},
            {QStringLiteral("lamps"), lamps},
            {QStringLiteral("alarms"), Texts(AlarmTexts(c.live.alarmMatrix))},
            {QStringLiteral("registers"), registers}};
}

// A CSV cell: the values carry decimal commas, so the separator is ';'.
QString CsvCell(const QString &s)
{
    // A cell is quoted only when it holds ';', '"' or a newline, with inner quotes doubled: a"b
    // becomes "a""b".
    if (!s.contains(u';') && !s.contains(u'"') && !s.contains(u'\n'))
        return s;
    return u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

QString CsvLine(const QStringList &cells)
{
    QStringList out;
    for (const QString &c : cells)
        out << CsvCell(c);
    // Rows end with CRLF whatever the platform.
    return out.join(u';') + QStringLiteral("\r\n");
}

QJsonObject SnapshotJson(const TFaultSnapshot &s)
{
    QJsonObject o{{QStringLiteral("speed"), s.speed.text},
                  {QStringLiteral("temperature"), s.temperature.text},
                  {QStringLiteral("pressure"), s.pressure.text},
                  {QStringLiteral("fuel"), s.fuel.text}};
    // Electrical values are added only when the snapshot has them shown; otherwise only the four
    // engine values appear.
    if (s.electricalShown) {
        o.insert(QStringLiteral("lineLine"), Texts(s.lineLine));
        o.insert(QStringLiteral("lineNeutral"), Texts(s.lineNeutral));
        o.insert(QStringLiteral("current"), Texts(s.current));
        o.insert(QStringLiteral("frequency"), s.frequency);
    }
    return o;
}

} // namespace

int CmdMonitor(TCliContext &ctx)
{
    bool ok = true;
    // 0 means no time limit: a signal or a lost link ends the monitor.
    const int seconds =
        ctx.args.isSet(QStringLiteral("seconds")) ? ctx.args.value(QStringLiteral("seconds")).toInt(&ok) : 0;
    if (!ok || seconds < 0 || seconds > std::numeric_limits<int>::max() / 1000) {
        PrintError(QStringLiteral("--seconds needs a whole number of seconds"));
        return exUsage;
    }
    const QString csvPath = ctx.args.value(QStringLiteral("csv"));
    // Text lines are still printed while recording CSV; only JSON and CSV exclude each other.
    if (ctx.json && !csvPath.isEmpty()) {
        PrintError(QStringLiteral("monitor takes --json or --csv FILE, not both"));
        return exUsage;
    }
    InstallQuitOnSignals();
    TLinkSession s;
    if (const int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs); rc != exOk)
        return rc;
    TController &c = *s.controller;

    // The load percent needs the nominal power (parameter 87).
    QEventLoop loop;
    bool answered = false;
    // The parameter is read at register 5000 plus its index; answered is set even when the read
    // fails, so monitoring goes on with the stored nominal power.
    c.ReadBlockRaw(quint16(5000 + liveblock::kNominalPower), 1, [&](bool done, const TRegisterValues &v) {
        if (done && !v.isEmpty())
            c.Parametro[liveblock::kNominalPower] = v[0];
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(kReplyTimeoutMs, &loop, &QEventLoop::quit);
    // The callback may already have run inside ReadBlockRaw, and then the wait is skipped.
    if (!answered)
        loop.exec();

    // Recorded rows go to the file as they come: a recording cut short keeps its rows.
    std::unique_ptr<QFile> csv;
    if (!csvPath.isEmpty()) {
        // An existing file is truncated, so each run records only its own rows.
        csv = std::make_unique<QFile>(csvPath);
        if (!csv->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            PrintError(QStringLiteral("%1: %2").arg(csvPath, csv->errorString()));
            return exNotFound;
        }
    }
    int polls = 0;
    int rc = exOk;
    // Context of every connection below: destroyed before the session at return, it cuts them
    // before controller and link go away.
    QObject scope;
    QObject::connect(&c, &TController::liveDataRead, &scope, [&] {
        const QDateTime now = QDateTime::currentDateTime();
        // Engine values are decoded afresh from the raw registers on each poll.
        const TEngineValues engine = DecodeEngineValues(c.Registro.data(), c.selCons);
        if (ctx.json) {
            PrintJson(PollJson(now, c, engine));
        } else {
            const TPoll p = Flatten(now, c, engine);
            if (csv) {
                // The header row is written once, before the first poll's values.
                if (polls == 0)
                    csv->write(CsvLine(p.names).toUtf8());
                csv->write(CsvLine(p.values).toUtf8());
                // Flushed per row, so an abrupt end still leaves every completed row on disk.
                csv->flush();
            }
            const TSideValues &m = c.live.mains, &g = c.live.generator;
            PrintLine(QStringLiteral("%1  mains %2/%3/%4 V %5 Hz  gen %6/%7/%8 V %9 Hz %10 A  rpm %11  lamps: %12  alarms: %13")
                          .arg(now.toString(QStringLiteral("HH:mm:ss")), m.phaseNeutral[0], m.phaseNeutral[1],
                               m.phaseNeutral[2], m.frequency, g.phaseNeutral[0], g.phaseNeutral[1], g.phaseNeutral[2],
                               g.frequency)
                          .arg(QStringList(g.current.cbegin(), g.current.cend()).join(u'/'), engine.rpm.text, p.values.at(p.names.indexOf(QStringLiteral("lamps"))),
                               AlarmTexts(c.live.alarmMatrix).join(QStringLiteral(" | "))));
        }
        ++polls;
    });
    // A lost link ends the monitor with exNotFound whatever was already recorded.
    QObject::connect(s.link.get(), &TControllerConnection::lost, &scope, [&] {
        PrintError(QStringLiteral("the link to %1 closed").arg(s.port));
        rc = exNotFound;
        QCoreApplication::quit();
    });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &scope, [] { QCoreApplication::quit(); });
    // Monitoring starts only after every handler is connected, so the first poll is counted.
    c.StartMonitoring();
    QCoreApplication::exec();
    // Ending normally without a single poll is still reported as a failure.
    if (rc == exOk && polls == 0) {
        PrintError(QStringLiteral("the controller sent no live values"));
        rc = exNotFound;
    }
    return rc;
}

int CmdLogs(TCliContext &ctx)
{
    const QStringList positional = ctx.args.positionalArguments();
    // value(1) gives an empty string when absent; index 0 is the command name.
    const QString which = positional.value(1);
    if (positional.size() != 2 || (which != u"faults" && which != u"events")) {
        PrintError(QStringLiteral("logs takes faults or events"));
        return exUsage;
    }
    const QString csvPath = ctx.args.value(QStringLiteral("csv"));
    const QString txtPath = ctx.args.value(QStringLiteral("txt"));
    // Counts the chosen outputs: --json with --csv gives 2 and is refused.
    if (int(ctx.json) + int(!csvPath.isEmpty()) + int(!txtPath.isEmpty()) > 1) {
        PrintError(QStringLiteral("logs takes one of --csv FILE, --txt FILE or --json"));
        return exUsage;
    }
    const TLogKind kind = which == u"faults" ? TLogKind::FaultsWarnings : TLogKind::Events;

    TLinkSession s;
    if (const int rc = OpenAndIdentify(ctx, s, kIdentifyTimeoutMs); rc != exOk)
        return rc;
    TController &c = *s.controller;
    TLogReader reader(c);

    QEventLoop loop;
    bool complete = false;
    QObject::connect(&reader, &TLogReader::passComplete, &loop, [&] {
        complete = true;
        loop.quit();
    });
    // A stopped pass, a lost link or the deadline ends the wait with complete still false.
    QObject::connect(&reader, &TLogReader::passStopped, &loop, &QEventLoop::quit);
    QObject::connect(s.link.get(), &TControllerConnection::lost, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(kReplyTimeoutMs * 4);
    reader.StartPass(kind);
    // A pass that ended inside StartPass has already emitted its signal, so the loop is not
    // entered.
    if (reader.running())
        loop.exec();
    if (!complete) {
        // The count shows how many records had arrived before the pass stopped.
        PrintError(QStringLiteral("the log read stopped after %1 record(s)").arg(reader.LogEntries.Count()));
        return exNotFound;
    }

    QString error;
    if (!csvPath.isEmpty() || !txtPath.isEmpty()) {
        // Only one path can be set, so a CSV path means the text report is not written.
        const bool written =
            !csvPath.isEmpty()
                ? ExportCsv(reader.LogEntries, kind, csvPath, &error)
                : ExportTextReport(reader.LogEntries, kind, QDateTime::currentDateTime(), c.idLine, txtPath, &error);
        if (!written) {
            PrintError(Traduzir(QStringLiteral("Erro ao exportar relatório")) + QStringLiteral(": ") + error);
            return exNotFound;
        }
        // One of the two paths is empty, so their concatenation is the path used.
        PrintLine(QStringLiteral("%1 record(s) written to %2").arg(reader.LogEntries.Count()).arg(csvPath + txtPath));
        return exOk;
    }
    if (!ctx.json) {
        for (const auto &entry : reader.LogEntries)
            PrintLine(LogLineText(*entry));
        return exOk;
    }

    // Each fault carries the snapshot the controller kept of it.
    QJsonArray lines;
    for (int i = 0; i < reader.LogEntries.Count(); ++i) {
        const TLogEntry &e = reader.LogEntries[i];
        QJsonObject line{{QStringLiteral("index"), e.Index},
                         {QStringLiteral("time"), FormatLogTime(e.Timestamp)},
                         {QStringLiteral("type"), kind == TLogKind::Events     ? QStringLiteral("event")
                                                  : e.EventType == letFail ? QStringLiteral("fault")
                                                                           : QStringLiteral("warning")},
                         {QStringLiteral("text"), e.Description}};
        // Each fault asks for its own snapshot and waits up to 30 seconds for it; a lost link ends
        // that wait early.
        if (kind == TLogKind::FaultsWarnings && e.EventType == letFail) {
            QEventLoop wait;
            bool read = false;
            QObject::connect(&reader, &TLogReader::snapshotRead, &wait, [&] {
                read = true;
                wait.quit();
            });
            QObject::connect(s.link.get(), &TControllerConnection::lost, &wait, &QEventLoop::quit);
            QTimer::singleShot(kReplyTimeoutMs, &wait, &QEventLoop::quit);
            // A zero return means no request went out, so the wait is skipped and the entry has no
            // snapshot.
            if (reader.RequestSnapshot(i) != 0)
                wait.exec();
            // Without an answer the entry is kept but has no snapshot key.
            if (read)
                line.insert(QStringLiteral("snapshot"), SnapshotJson(reader.snapshot));
        }
        lines.append(line);
    }
    PrintJson({{QStringLiteral("log"), which}, {QStringLiteral("controller"), c.idLine}, {QStringLiteral("entries"), lines}});
    return exOk;
}
