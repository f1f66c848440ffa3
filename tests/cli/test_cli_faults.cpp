// The command line against a controller that fails at every step: silent or
// unplugged after each request of the job, and every kind of damaged reply.
// Each case must end on its own, succeed only when the controller confirmed
// the whole job, and otherwise say where it stopped and leave files alone.
#include "TestSupport.h"

#include "registers/ParameterFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// Every case gets this long before the test calls it hung; the command's
// own bound (--max-seconds) is well inside it.
constexpr int kCaseDeadlineMs = 120000;
// Appended after every case's own arguments: 1500 ms to wait per step and a 60 s overall bound,
// half the case deadline.
const QStringList kQuickSteps = {QStringLiteral("--wait-ms"), QStringLiteral("1500"), QStringLiteral("--max-seconds"),
                                 QStringLiteral("60")};

// A file that cannot be opened reads as empty, so a vanished file compares unequal to any
// non-empty expected bytes.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a parameter file says, whatever order its sections are in.
QString ParameterContent(const QString &path)
{
    // Failure gives "unreadable". Otherwise the text is Hold, minVal, maxVal and Parametro joined
    // by commas, then '|' and the three string lists. Only the part before the first '|' is
    // numbers, which the read test relies on.
    TParameterFileData d;
    if (!ReadParameterFile(path, d, nullptr))
        return QStringLiteral("unreadable");
    QStringList parts;
    for (quint16 v : d.Hold)
        parts << QString::number(v);
    for (const auto *a : {&d.minVal, &d.maxVal, &d.Parametro})
        for (quint16 v : *a)
            parts << QString::number(v);
    return parts.join(u',') + u'|' + d.StringEA.join(u'|') + d.StringSA.join(u'|') + d.StringMot.join(u'|');
}

// Each recorded line is one JSON object. A line that does not parse gives an empty object, whose
// "f" and "start" read as 0.
QList<QJsonObject> Requests(const QStringList &lines)
{
    QList<QJsonObject> out;
    for (const QString &l : lines)
        out << QJsonDocument::fromJson(l.toUtf8()).object();
    return out;
}

struct Case {
    QString name;
    QStringList simOptions;
    // Arguments of tessel; "@DIR" stands for the case's own folder.
    QStringList args;
    // Answered requests before the fault (silent / unplugged after N), -1 otherwise.
    int answered = -1;
};

// exitCode stays -1 when the command crashed, was killed, or never started because its simulator
// failed to start.
struct Outcome {
    int exitCode = -1;
    bool hung = false;
    QString err;
    QStringList recorded;
    QString dir;
};

// Runs the cases a few at a time, each with its own simulator.
class Matrix {
public:
    explicit Matrix(int parallel) : m_parallel(parallel) {}

    // Outcomes come back in the order of the cases. At most m_parallel cases run at once, each
    // with a fresh folder, its own recording simulator and one tessel process, started in queue
    // order.
    QList<Outcome> run(const QList<Case> &cases, const std::function<void(const Case &, const QString &dir)> &prepare)
    {
        QList<Outcome> out(cases.size());
        std::deque<int> waiting;
        for (int i = 0; i < cases.size(); ++i)
            waiting.push_back(i);
        struct Running {
            int index;
            std::unique_ptr<SimProcess> sim;
            std::unique_ptr<QProcess> cli;
            QDeadlineTimer deadline;
        };
        std::vector<Running> running;
        while (!waiting.empty() || !running.empty()) {
            while (!waiting.empty() && int(running.size()) < m_parallel) {
                const int i = waiting.front();
                waiting.pop_front();
                const Case &k = cases[i];
                // The folders are kept in m_dirs, not dropped at the end of the iteration.
                // QTemporaryDir deletes its folder on destruction, and the outcomes' dir paths
                // must stay readable after run() returns.
                auto dir = std::make_unique<QTemporaryDir>();
                const QString path = dir->path();
                m_dirs.push_back(std::move(dir));
                out[i].dir = path;
                // prepare runs before the simulator and the command start, so files it places are
                // already there when the job begins.
                prepare(k, path);
                Running r{i, std::make_unique<SimProcess>(), std::make_unique<QProcess>(), QDeadlineTimer(kCaseDeadlineMs)};
                QStringList simOptions = r.sim->recordOption() + k.simOptions;
                simOptions.replaceInStrings(QStringLiteral("@DIR"), path);
                // A case whose simulator will not start is reported and skipped; its outcome keeps
                // its folder, exitCode -1 and hung false.
                if (!r.sim->start(simOptions)) {
                    ADD_FAILURE() << k.name.toStdString() << ": " << r.sim->error().toStdString();
                    continue;
                }
                QStringList args = QStringList{QStringLiteral("--lang"), QStringLiteral("en")} + k.args + kQuickSteps +
                                   QStringList{QStringLiteral("--port"), r.sim->port()};
                args.replaceInStrings(QStringLiteral("@DIR"), path);
                r.cli->start(BinPath(QStringLiteral("tessel")), args);
                running.push_back(std::move(r));
            }
            // The wait ends once any running command has ended or passed its deadline; the loop
            // below then collects only those.
            WaitUntil(
                [&] {
                    for (const Running &r : running)
                        if (r.cli->state() == QProcess::NotRunning || r.deadline.hasExpired())
                            return true;
                    return false;
                },
                1000);
            // erase returns the next element, so finished entries are removed while walking
            // without skipping any.
            for (auto it = running.begin(); it != running.end();) {
                const bool ended = it->cli->state() == QProcess::NotRunning;
                if (!ended && !it->deadline.hasExpired()) {
                    ++it;
                    continue;
                }
                Outcome &o = out[it->index];
                // Past the deadline the command is marked hung and killed, then given up to 5 s to
                // be reaped before its state is read.
                if (!ended) {
                    o.hung = true;
                    it->cli->kill();
                    it->cli->waitForFinished(5000);
                }
                // After a crash or a kill, exitCode() has no meaning, so -1 is stored instead.
                o.exitCode = it->cli->exitStatus() == QProcess::NormalExit ? it->cli->exitCode() : -1;
                o.err = QString::fromUtf8(it->cli->readAllStandardError());
                // The request log is taken before the simulator stops.
                o.recorded = it->sim->recorded();
                it->sim->stop();
                it = running.erase(it);
            }
        }
        return out;
    }

private:
    int m_parallel;
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
};

// The same job against a healthy controller: how many requests it takes.
int HealthyRequests(const QStringList &simOptions, const QStringList &args, const QString &dir)
{
    // Returns -1 if the simulator cannot start; callers assert a positive count. The count sizes
    // the silent and unplugged cases.
    SimProcess sim;
    if (!sim.start(sim.recordOption() + simOptions))
        return -1;
    QStringList a = args;
    a.replaceInStrings(QStringLiteral("@DIR"), dir);
    const CliResult r = RunTessel(a + QStringList{QStringLiteral("--port"), sim.port()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return int(sim.recorded().size());
}

// Builds two cases for each n from 0 to requests+2. With 10 healthy requests, n runs 0..12, giving
// 26 cases, each carrying n as answered.
QList<Case> SilentAndUnplugged(const QString &what, const QStringList &simOptions, const QStringList &args, int requests)
{
    QList<Case> cases;
    // A few more than a healthy run takes: the link's own probes vary.
    for (int n = 0; n <= requests + 2; ++n) {
        cases << Case{QStringLiteral("%1, silent after %2").arg(what).arg(n),
                      simOptions + QStringList{QStringLiteral("--silent-after"), QString::number(n)}, args, n};
        cases << Case{QStringLiteral("%1, unplugged after %2").arg(what).arg(n),
                      simOptions + QStringList{QStringLiteral("--unplug-after"), QString::number(n)}, args, n};
    }
    return cases;
}

// Four faults, each every 1, 2, 3 and 5 replies: 16 cases. Their answered stays -1, because no
// fixed count of replies is known.
QList<Case> DamagedReplies(const QString &what, const QStringList &simOptions, const QStringList &args)
{
    QList<Case> cases;
    for (const char *fault : {"--bad-crc-every", "--truncate-every", "--trailing-every", "--wrong-address-every"})
        for (int every : {1, 2, 3, 5})
            cases << Case{QStringLiteral("%1, %2 %3").arg(what, QLatin1String(fault)).arg(every),
                          simOptions + QStringList{QLatin1String(fault), QString::number(every)}, args};
    return cases;
}

// Each block the healthy job asked for, refused with an exception.
QList<Case> RefusedBlocks(const QString &what, const QStringList &simOptions, const QStringList &args,
                          const QStringList &recorded)
{
    // Keeps each start address once, in first-seen order: recorded starts 0, 100, 0 give two
    // cases, for 0 and 100.
    QList<Case> cases;
    QList<int> starts;
    for (const QJsonObject &o : Requests(recorded)) {
        const int start = o.value(QStringLiteral("start")).toInt();
        if (!starts.contains(start))
            starts << start;
    }
    for (int start : starts)
        cases << Case{QStringLiteral("%1, exception at %2").arg(what).arg(start),
                      simOptions + QStringList{QStringLiteral("--reject"), QString::number(start)}, args};
    return cases;
}

// A failure names the step it stopped at, in words.
void ExpectClearFailure(const Case &k, const Outcome &o)
{
    // The first stderr line carrying "tessel: " is the command's own failure message; an empty
    // result means none was printed.
    const QString line = o.err.split(u'\n').filter(QStringLiteral("tessel: ")).value(0);
    EXPECT_FALSE(line.isEmpty()) << k.name.toStdString() << ": " << o.err.toStdString();
    // Each step notices the fault itself; the overall bound is only the last resort.
    EXPECT_FALSE(line.contains(QStringLiteral("gave up"))) << k.name.toStdString() << ": " << line.toStdString();
    // The result codes' internal enum names must never reach the user.
    for (const char *internal : {"srNone", "srInvalidFrame", "srUnmatchedReply", "srUnexpectedReply", "srExceptionReply"})
        EXPECT_FALSE(line.contains(QLatin1String(internal))) << k.name.toStdString() << ": " << line.toStdString();
}

class CliFaults : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    QTemporaryDir dir;
    // Three cases run at a time.
    Matrix matrix{3};
};

} // namespace

TEST_F(CliFaults, ReadEndsAndKeepsTheOldFileUnlessComplete)
{
    const QStringList args = {QStringLiteral("read"), QStringLiteral("--out"), QStringLiteral("@DIR/unit.par")};
    // A healthy, recording run gives both the reference content and the list of requests used to
    // size the cases.
    const QString reference = dir.filePath(QStringLiteral("reference"));
    QDir().mkpath(reference);
    SimProcess healthy;
    ASSERT_TRUE(healthy.start(healthy.recordOption()));
    const QString refFile = reference + QStringLiteral("/unit.par");
    ASSERT_EQ(RunTessel({QStringLiteral("read"), QStringLiteral("--out"), refFile, QStringLiteral("--port"), healthy.port()}).exitCode, 0);
    const QStringList recorded = healthy.recorded();
    healthy.stop();
    const QString expected = ParameterContent(refFile);
    ASSERT_NE(expected, QStringLiteral("unreadable"));

    const QList<Case> cases = SilentAndUnplugged(QStringLiteral("read"), {}, args, int(recorded.size())) +
                              DamagedReplies(QStringLiteral("read"), {}, args) +
                              RefusedBlocks(QStringLiteral("read"), {}, args, recorded);
    // A file from an earlier read stands where the new one goes.
    const QByteArray before = "[Parametros]\r\npar1=1\r\n";
    // Each case's folder gets the old file before its simulator starts, so a failed read can be
    // checked against it.
    const QList<Outcome> outcomes = matrix.run(cases, [&](const Case &, const QString &d) {
        WriteBytes(d + QStringLiteral("/unit.par"), before);
    });
    for (int i = 0; i < cases.size(); ++i) {
        const Case &k = cases[i];
        const Outcome &o = outcomes[i];
        SCOPED_TRACE(k.name.toStdString());
        ASSERT_FALSE(o.hung) << "the command did not end";
        const QByteArray after = FileBytes(o.dir + QStringLiteral("/unit.par"));
        if (o.exitCode == 0) {
            // Success means the controller gave every value: the file holds the healthy set.
            // With the language command refused the controller keeps naming in its own
            // language, so only the values are the healthy run's.
            const QString got = ParameterContent(o.dir + QStringLiteral("/unit.par"));
            // For this case only the text before the first '|' is compared: the numbers.
            if (k.name.endsWith(QStringLiteral("exception at 19108")))
                EXPECT_EQ(got.section(u'|', 0, 0), expected.section(u'|', 0, 0));
            else
                EXPECT_EQ(got, expected);
        } else {
            // Every failure must exit with exactly 1 and leave the old bytes in place.
            EXPECT_EQ(o.exitCode, 1);
            EXPECT_EQ(after, before) << "a failed read changed the file that was there";
            ExpectClearFailure(k, o);
        }
    }
}

TEST_F(CliFaults, WriteSucceedsOnlyWhenTheControllerConfirmedIt)
{
    // The controller's own set with two values changed.
    SimProcess healthy;
    ASSERT_TRUE(healthy.start());
    const QString file = dir.filePath(QStringLiteral("changed.par"));
    ASSERT_EQ(RunTessel({QStringLiteral("read"), QStringLiteral("--out"), file, QStringLiteral("--port"), healthy.port()}).exitCode, 0);
    healthy.stop();
    QByteArray bytes = FileBytes(file);
    // Matching \r\n on both sides anchors the whole line, so par1=190 cannot hit par10=190 or
    // par1=1900. The assertion below catches when neither replacement matched.
    bytes.replace("\r\npar1=190\r\n", "\r\npar1=7\r\n");
    bytes.replace("\r\npar50=0\r\n", "\r\npar50=3\r\n");
    ASSERT_NE(bytes, FileBytes(file)) << "the simulator's defaults moved; pick other values";
    WriteBytes(file, bytes);

    const QStringList args = {QStringLiteral("write"), file};
    SimProcess counting;
    // A healthy write against a recording simulator counts the requests that the silent and
    // unplugged cases are built around.
    ASSERT_TRUE(counting.start(counting.recordOption()));
    ASSERT_EQ(RunTessel(args + QStringList{QStringLiteral("--port"), counting.port()}).exitCode, 0);
    const QStringList recorded = counting.recorded();
    counting.stop();

    const QList<Case> cases = SilentAndUnplugged(QStringLiteral("write"), {}, args, int(recorded.size())) +
                              DamagedReplies(QStringLiteral("write"), {}, args) +
                              RefusedBlocks(QStringLiteral("write"), {}, args, recorded);
    const QList<Outcome> outcomes = matrix.run(cases, [](const Case &, const QString &) {});
    for (int i = 0; i < cases.size(); ++i) {
        const Case &k = cases[i];
        const Outcome &o = outcomes[i];
        SCOPED_TRACE(k.name.toStdString());
        ASSERT_FALSE(o.hung) << "the command did not end";
        // The source file must be byte-identical after every case, successful or not.
        EXPECT_EQ(FileBytes(file), bytes) << "the parameter file was touched";
        if (o.exitCode != 0) {
            EXPECT_EQ(o.exitCode, 1);
            ExpectClearFailure(k, o);
            continue;
        }
        // Confirmed: the write went out and the whole read-back after it was answered.
        const QList<QJsonObject> requests = Requests(o.recorded);
        // Function 16 is the Modbus write of multiple registers; the last one marks where the
        // read-back, made of function 3 reads, must begin.
        int lastWrite = -1;
        for (int r = 0; r < requests.size(); ++r)
            if (requests[r].value(QStringLiteral("f")).toInt() == 16)
                lastWrite = r;
        ASSERT_GE(lastWrite, 0) << "success without a write";
        int readBack = 0;
        for (int r = lastWrite + 1; r < requests.size(); ++r)
            readBack += requests[r].value(QStringLiteral("f")).toInt() == 3;
        EXPECT_GE(readBack, 2) << "success without reading the values back";
        // Only silent and unplugged cases know how many requests were answered. Success needs all
        // of them up to the end of the read-back: with the last write at index 5 and 2 reads after
        // it, answered must be at least 8.
        if (k.answered >= 0) {
            EXPECT_GE(k.answered, lastWrite + 1 + readBack) << "success although a request went unanswered";
        }
    }
}

// The parameter is true for the old loader and false for the current one.
class CliFaultsUpdate : public CliFaults, public ::testing::WithParamInterface<bool> {};

TEST_P(CliFaultsUpdate, UpdateSucceedsOnlyWithTheWholeImageTaken)
{
    const bool old = GetParam();
    // Three blocks (frames) of the loader, the last one partial.
    const QByteArray image = FirmwareImage(old ? 700 : 9000);
    const QString imagePath = dir.filePath(QStringLiteral("image.bin"));
    WriteBytes(imagePath, image);
    const QStringList loader = old ? QStringList{QStringLiteral("--loader"), QStringLiteral("old")} : QStringList{};
    // The simulator stores what the loader received in the case's folder and takes 1000 ms of
    // quiet as the loader's time-out.
    const QStringList sim = loader + QStringList{QStringLiteral("--loader-image"), QStringLiteral("@DIR/received.bin"),
                                                 QStringLiteral("--loader-quiet-ms"), QStringLiteral("1000")};
    const QStringList args = {QStringLiteral("update"), imagePath};
    // The healthy count runs with the loader choice only; dir.path() fills @DIR in the arguments.
    const int requests = HealthyRequests(loader, args, dir.path());
    ASSERT_GT(requests, 0);

    QList<Case> cases = SilentAndUnplugged(QStringLiteral("update"), sim, args, requests);
    // Each of the three blocks is dropped and unplugged in turn; an error reply from the loader is
    // tried only with the current loader.
    for (int block = 1; block <= 3; ++block) {
        for (const char *fault : {"--loader-drop", "--loader-unplug"})
            cases << Case{QStringLiteral("update, %1 %2").arg(QLatin1String(fault)).arg(block),
                          sim + QStringList{QLatin1String(fault), QString::number(block)}, args};
        if (!old)
            cases << Case{QStringLiteral("update, --loader-error %1").arg(block),
                          sim + QStringList{QStringLiteral("--loader-error"), QString::number(block)}, args};
    }
    cases << Case{QStringLiteral("update, loader silent"), sim + QStringList{QStringLiteral("--loader-silent")}, args};
    cases << DamagedReplies(QStringLiteral("update"), sim, args);

    const QList<Outcome> outcomes = matrix.run(cases, [](const Case &, const QString &) {});
    for (int i = 0; i < cases.size(); ++i) {
        const Case &k = cases[i];
        const Outcome &o = outcomes[i];
        SCOPED_TRACE(k.name.toStdString());
        ASSERT_FALSE(o.hung) << "the command did not end";
        // The image given to the command is never modified.
        EXPECT_EQ(FileBytes(imagePath), image);
        if (o.exitCode == 0) {
            EXPECT_EQ(FileBytes(o.dir + QStringLiteral("/received.bin")), image) << "success without the whole image";
        } else {
            // A failed update may exit with 1 or 3, and must still name its step.
            EXPECT_TRUE(o.exitCode == 1 || o.exitCode == 3) << o.exitCode;
            ExpectClearFailure(k, o);
        }
    }
}

// The instances are named "current" and "old" after the parameter.
INSTANTIATE_TEST_SUITE_P(BothLoaders, CliFaultsUpdate, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "old" : "current"; });

TEST_F(CliFaults, EveryCommandEndsWithinItsBound)
{
    // A controller that answers so slowly no step ever completes: only the
    // overall bound ends the command, and it says which step it gave up in.
    SimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--delay-ms"), QStringLiteral("900")}));
    const QString image = dir.filePath(QStringLiteral("image.bin"));
    WriteBytes(image, FirmwareImage(900));
    const QStringList commands[] = {
        {QStringLiteral("identify")},
        {QStringLiteral("read"), QStringLiteral("--out"), dir.filePath(QStringLiteral("x.par"))},
        {QStringLiteral("update"), image},
    };
    for (const QStringList &command : commands) {
        SCOPED_TRACE(command.first().toStdString());
        // --max-seconds 2 is the only bound that can end the command; r.timedOut being false shows
        // it ended by itself.
        const CliResult r = RunTessel(command + QStringList{QStringLiteral("--max-seconds"), QStringLiteral("2"),
                                                            QStringLiteral("--port"), sim.port()},
                                      {}, 60000);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 1);
        // The message names the bound, 2 s, in the words the step-level failures must never use.
        EXPECT_TRUE(r.err.contains(QStringLiteral("gave up after 2 s"))) << r.err.toStdString();
    }
}
