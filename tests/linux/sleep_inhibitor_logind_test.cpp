// The logind sleep inhibitor against a private D-Bus bus (a dbus-daemon of the test's own)
// on which a stand-in for logind answers the Inhibit call.
#include "linux/sleep_inhibitor_logind.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

// A child process whose standard output the test reads line by line. It ends with this
// object, or with the test process however that ends.
class Child {
public:
    explicit Child(std::vector<std::string> words)
    {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            dup2(out[1], STDOUT_FILENO);
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        if (m_pid < 0) throw std::runtime_error("could not start " + words[0]);
    }
    ~Child()
    {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        ::close(m_out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next line, or "" when none comes within `timeout`.
    std::string readLine(std::chrono::milliseconds timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            const auto newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd fd{m_out, POLLIN, 0};
            if (left <= 0ms || poll(&fd, 1, static_cast<int>(left.count())) != 1) return {};
            char chunk[256];
            const ssize_t n = ::read(m_out, chunk, sizeof chunk);
            if (n <= 0) return {};
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_buffer;
};

class LogindSleepInhibitorTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::filesystem::temp_directory_path() / ("quarn-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const auto config = folder / "bus.conf";
        std::ofstream(config) << R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=)" << (folder / "bus").string()
                              << R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
        daemon = std::make_unique<Child>(std::vector<std::string>{
            QUARN_DBUS_DAEMON, "--nofork", "--nopidfile", "--print-address=1", "--config-file=" + config.string()});
        address = daemon->readLine(5s);
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
    }
    static void TearDownTestSuite()
    {
        daemon.reset();
        std::filesystem::remove_all(folder);
    }

    static std::unique_ptr<Child> startLogind(const char* refusal = nullptr)
    {
        std::vector<std::string> words = {QUARN_FAKE_LOGIND, address};
        if (refusal != nullptr) words.emplace_back(refusal);
        auto logind = std::make_unique<Child>(words);
        EXPECT_EQ(logind->readLine(5s), "READY");
        return logind;
    }

    static std::string expectedCall(std::string_view mode = LogindSleepInhibitor::kMode)
    {
        return std::string("INHIBIT ") + LogindSleepInhibitor::kWhat + "|" + LogindSleepInhibitor::kWho + "|" +
               LogindSleepInhibitor::kWhy + "|" + std::string(mode);
    }

    static inline std::filesystem::path folder;
    static inline std::unique_ptr<Child> daemon;
    static inline std::string address;
};

// What is asked: sleep and shutdown, blocked, with the updater's own words.
TEST_F(LogindSleepInhibitorTest, AsksToBlockSleepAndShutdown)
{
    auto logind = startLogind();
    LogindSleepInhibitor inhibitor(address);
    inhibitor.hold();
    EXPECT_EQ(logind->readLine(5s), "INHIBIT sleep:shutdown|Quarn Updater|Writing an update into the Quarn|block");
    EXPECT_EQ(inhibitor.heldMode(), "block");
}

TEST_F(LogindSleepInhibitorTest, HoldsLogindsDescriptorUntilReleased)
{
    auto logind = startLogind();
    LogindSleepInhibitor inhibitor(address);
    inhibitor.hold();
    EXPECT_EQ(logind->readLine(5s), expectedCall());
    EXPECT_TRUE(inhibitor.holding());
    // Held: logind sees no release while the update runs.
    EXPECT_EQ(logind->readLine(300ms), "");

    inhibitor.hold();  // a second hold while held asks nothing more
    EXPECT_EQ(logind->readLine(300ms), "");

    inhibitor.release();
    EXPECT_FALSE(inhibitor.holding());
    EXPECT_EQ(logind->readLine(5s), "RELEASED");
    inhibitor.release();  // nothing held: nothing happens
}

TEST_F(LogindSleepInhibitorTest, EndOfTheInhibitorReleases)
{
    auto logind = startLogind();
    {
        LogindSleepInhibitor inhibitor(address);
        SleepInhibition awake(inhibitor);
        EXPECT_EQ(logind->readLine(5s), expectedCall());
    }
    EXPECT_EQ(logind->readLine(5s), "RELEASED");

    // The same object holds again after a release, and a held one is released at its end.
    auto inhibitor = std::make_unique<LogindSleepInhibitor>(address);
    inhibitor->hold();
    EXPECT_EQ(logind->readLine(5s), expectedCall());
    inhibitor->release();
    EXPECT_EQ(logind->readLine(5s), "RELEASED");
    inhibitor->hold();
    EXPECT_EQ(logind->readLine(5s), expectedCall());
    inhibitor.reset();
    EXPECT_EQ(logind->readLine(5s), "RELEASED");
}

// A user whom logind does not let block gets the delay it may take, held and released
// just the same.
TEST_F(LogindSleepInhibitorTest, BlockRefusedFallsBackToDelay)
{
    auto logind = startLogind("--refuse-block");
    {
        LogindSleepInhibitor inhibitor(address);
        SleepInhibition awake(inhibitor);
        EXPECT_EQ(logind->readLine(5s), expectedCall("block"));
        EXPECT_EQ(logind->readLine(5s), "REFUSED");
        EXPECT_EQ(logind->readLine(5s), expectedCall("delay"));
        EXPECT_TRUE(inhibitor.holding());
        EXPECT_EQ(inhibitor.heldMode(), "delay");
        EXPECT_EQ(logind->readLine(300ms), "");
    }
    EXPECT_EQ(logind->readLine(5s), "RELEASED");
}

// Where there is nothing to ask, or the answer is no, the update goes on unhindered.
TEST_F(LogindSleepInhibitorTest, WithoutLogindHoldDoesNothingAndReturnsPromptly)
{
    const auto timed = [](LogindSleepInhibitor& inhibitor) {
        const auto start = std::chrono::steady_clock::now();
        inhibitor.hold();
        return std::chrono::steady_clock::now() - start;
    };
    {
        auto logind = startLogind("--refuse");
        LogindSleepInhibitor refused(address);
        EXPECT_LT(timed(refused), 2s);
        EXPECT_EQ(logind->readLine(5s), expectedCall("block"));
        EXPECT_EQ(logind->readLine(5s), "REFUSED");
        EXPECT_EQ(logind->readLine(5s), expectedCall("delay"));
        EXPECT_EQ(logind->readLine(5s), "REFUSED");
        EXPECT_EQ(logind->readLine(300ms), "") << "two refusals, no third call";
        EXPECT_FALSE(refused.holding());
        refused.release();
    }
    LogindSleepInhibitor noService(address);  // the bus is there, logind is not
    EXPECT_LT(timed(noService), 2s);
    EXPECT_FALSE(noService.holding());

    LogindSleepInhibitor noBus("unix:path=" + (folder / "no-such-bus").string());
    EXPECT_LT(timed(noBus), 2s);
    EXPECT_FALSE(noBus.holding());
}

}  // namespace
