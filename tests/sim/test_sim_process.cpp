// The real tessel-sim binary, driven the way the suite drives it: a port opened raw,
// requests in, replies out, signals from the test harness.

#include "Modbus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace tessel::sim;
namespace fs = std::filesystem;

namespace {

// Waits for a process or a port are safety limits only; nothing here measures speed.
constexpr int kStartLimitMs = 5000;
constexpr int kReplyLimitMs = 2000;
// How long a silent controller is given to prove it stays silent.
constexpr int kSilenceProbeMs = 300;

// Starts the binary with these arguments, its stdout on a pipe, and its stderr too
// when `err` is given (else it shares the test's).
pid_t spawn(std::vector<std::string> args, int& out, int* err = nullptr)
{
    int outPipe[2], errPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0 || (err && pipe2(errPipe, O_CLOEXEC) != 0))
        return -1;
    args.insert(args.begin(), TESSEL_BIN_DIR "/tessel-sim");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        if (err)
            dup2(errPipe[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    out = outPipe[0];
    if (err) {
        close(errPipe[1]);
        *err = errPipe[0];
    }
    return pid;
}

// Reads until the end of the stream or, with `untilNewline`, the end of the first line.
std::string readText(int fd, bool untilNewline)
{
    std::string text;
    char c = 0;
    pollfd pfd{fd, POLLIN, 0};
    while (poll(&pfd, 1, kStartLimitMs) > 0 && read(fd, &c, 1) == 1 && !(untilNewline && c == '\n'))
        text += c;
    return text;
}

// The simulator as a child process, its link and record file in a folder of its own.
class SimProcess {
public:
    SimProcess()
    {
        std::string pattern = (fs::temp_directory_path() / "tessel-sim-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~SimProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            close(out_);
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    // Starts the binary and returns the first line it prints.
    std::string start()
    {
        pid_ = spawn({"--link", link(), "--record", record(), "--die-with-parent"}, out_);
        return pid_ > 0 ? readText(out_, true) : std::string();
    }

    void signal(int sig) const { kill(pid_, sig); }

    // Sends the signal and waits for the exit; the exit status, or -1.
    int stop(int sig)
    {
        kill(pid_, sig);
        int status = 0;
        const pid_t done = waitpid(pid_, &status, 0);
        pid_ = -1;
        return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string link() const { return (dir_ / "ttyTessel").string(); }
    std::string record() const { return (dir_ / "record.jsonl").string(); }

    std::vector<std::string> recorded() const
    {
        std::ifstream in(record());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    fs::path dir_;
};

// A client side opened as the suite's serial port opens it: raw, 8N1, 115200.
class Port {
public:
    explicit Port(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        termios t{};
        if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
            return;
        cfmakeraw(&t);
        cfsetspeed(&t, B115200);
        tcsetattr(fd_, TCSANOW, &t);
    }
    ~Port()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }

    // Writes the request and collects what comes back, up to `expected` bytes or
    // until nothing more comes within `limitMs`.
    Bytes ask(const Bytes& request, std::size_t expected, int limitMs = kReplyLimitMs)
    {
        if (write(fd_, request.data(), request.size()) != ssize_t(request.size()))
            return {};
        Bytes reply;
        pollfd pfd{fd_, POLLIN, 0};
        while (reply.size() < expected && poll(&pfd, 1, limitMs) > 0) {
            std::uint8_t buf[512];
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0)
                break;
            reply.insert(reply.end(), buf, buf + n);
        }
        return reply;
    }

private:
    int fd_;
};

} // namespace

TEST(SimProcess, ServesThePortRecordsTogglesSilenceAndCleansUp)
{
    SimProcess sim;
    fs::create_symlink("/nonexistent/ttyOld", sim.link());  // left behind by a simulator that crashed
    const std::string printed = sim.start();
    ASSERT_EQ(printed, sim.link()) << "the first line is the path to open";
    ASSERT_TRUE(fs::is_symlink(sim.link()));
    EXPECT_NE(fs::read_symlink(sim.link()), "/nonexistent/ttyOld") << "a stale link is replaced";

    {
        Port port(printed);
        ASSERT_TRUE(port.isOpen()) << std::strerror(errno);

        // Identification: server 1, function 3, 50 bytes, model code first, CRC low byte first.
        const Bytes id = port.ask(readRequest(10001, 25), 55);
        ASSERT_EQ(id.size(), 55u);
        EXPECT_EQ(id[0], 1);
        EXPECT_EQ(id[1], 3);
        EXPECT_EQ(id[2], 50);
        EXPECT_EQ((id[3] << 8) | id[4], 26625);
        EXPECT_TRUE(crcValid(id));

        const Bytes write = writeSingleRequest(5060, 3);
        EXPECT_EQ(port.ask(write, 8), write) << "a single write is echoed";
        const Bytes back = port.ask(readRequest(5060, 1), 7);
        ASSERT_EQ(back.size(), 7u);
        EXPECT_EQ((back[3] << 8) | back[4], 3) << "the write is read back";
    }
    const std::vector<std::string> expected = {
        R"({"f":3,"start":10001,"count":25})",
        R"({"f":6,"start":5060,"count":1,"values":[3]})",
        R"({"f":3,"start":5060,"count":1})",
    };
    // Each line carries the time its request came, in milliseconds, last.
    std::vector<std::string> withoutTimes;
    long long previous = 0;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    for (const std::string &line : sim.recorded()) {
        const std::size_t at = line.rfind(",\"ms\":");
        ASSERT_NE(at, std::string::npos) << line;
        const long long ms = std::stoll(line.substr(at + 6));
        EXPECT_GE(ms, previous);
        EXPECT_LE(ms, now);
        EXPECT_GT(ms, now - 600000);
        previous = ms;
        withoutTimes.push_back(line.substr(0, at) + "}");
    }
    EXPECT_EQ(withoutTimes, expected);

    // The port can be opened again; SIGUSR1 silences the controller and brings it back.
    {
        Port port(printed);
        ASSERT_TRUE(port.isOpen());
        const Bytes probe = writeSingleRequest(19108, 20);
        sim.signal(SIGUSR1);
        EXPECT_TRUE(port.ask(probe, 8, kSilenceProbeMs).empty()) << "a silenced controller does not answer";
        sim.signal(SIGUSR1);
        EXPECT_EQ(port.ask(probe, 8), probe) << "answering again";
    }

    EXPECT_EQ(sim.stop(SIGTERM), 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(sim.link()))) << "the link goes with the simulator";
}

TEST(SimProcess, BadOptionsGiveOneLineAndExitCode2)
{
    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--password", "12a45"}, "--password"},
        {{"--model", "Foo"}, "'Foo'"},
        {{"--wire-baud"}, "--wire-baud"},
    };
    for (const auto& k : cases) {
        int out = -1, err = -1;
        const pid_t pid = spawn(k.args, out, &err);
        ASSERT_GT(pid, 0);
        const std::string printed = readText(out, false), complaint = readText(err, false);
        close(out);
        close(err);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << k.args[0];
        EXPECT_EQ(WEXITSTATUS(status), 2) << k.args[0];
        EXPECT_TRUE(printed.empty()) << k.args[0] << ": no port line";
        EXPECT_EQ(std::count(complaint.begin(), complaint.end(), '\n'), 1) << complaint;
        EXPECT_NE(complaint.find(k.mentions), std::string::npos) << complaint;
    }
}
