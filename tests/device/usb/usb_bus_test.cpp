// The libusb bus against USB devices emulated by umockdev: what is found, what is never
// touched, and every transfer as the device received it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <libusb.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/update_buffer.h"
#include "device/device_bus_libusb.h"
#include "device/locator.h"
#include "device/update_worker.h"
#include "emulated_usb.h"
#include "held_update.h"
#include "quarn_update_run.h"
#include "recording_notifier.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint8_t kQuarnBulkOut = 0x02;  // interface 1's bulk OUT endpoint
constexpr unsigned kQuarnInterface = 1;

// The USB bus with its pauses between attempts recorded instead of slept, so that a case
// of 3000 refused attempts does not wait 15 s; every attempt still reaches the device.
class UsbBusWithoutPauses : public UsbDeviceBus {
public:
    using UsbDeviceBus::UsbDeviceBus;
    std::vector<unsigned> pauses;
    void sleep(unsigned milliseconds) override { pauses.push_back(milliseconds); }
};

// What the device must receive for `update`, write by write: its first 20 bytes, then
// the body from offset 1024 in blocks of 2048 bytes.
std::vector<Bytes> ProtocolWrites(const Bytes& update)
{
    std::vector<Bytes> writes{Bytes(update.begin(), update.begin() + 20)};
    for (std::size_t at = 1024; at < update.size(); at += 2048) {
        const std::size_t end = std::min(update.size(), at + 2048);
        writes.emplace_back(update.begin() + static_cast<std::ptrdiff_t>(at),
                            update.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return writes;
}

UpdateResult RunUpdateWorker(DeviceBus& bus, const Bytes& update)
{
    RecordingNotifier notifier;
    UpdateWorker(bus, notifier, HoldUpdate(update));
    const std::vector<std::uint32_t> completions = notifier.values(Notification::UpdateComplete);
    EXPECT_EQ(completions.size(), 1u);
    return completions.empty() ? UpdateResult::PipeNotOpened : static_cast<UpdateResult>(completions.back());
}

// This test program started again as another program that holds the Quarn's pipe (see
// usb_test_main.cpp), in the same testbed: it inherits umockdev's environment.
class PipeHolder {
public:
    PipeHolder()
    {
        int toChild[2], fromChild[2];
        if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        char program[] = "/proc/self/exe";
        char option[] = "--hold-quarn-pipe";
        char* argv[] = {program, option, nullptr};
        if (posix_spawn(&m_pid, program, &actions, nullptr, argv, environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        m_input = toChild[1];
        char c;
        while (m_pid > 0 && read(fromChild[0], &c, 1) == 1 && c != '\n') m_said += c;
        close(fromChild[0]);
    }
    ~PipeHolder() { end(false); }
    PipeHolder(const PipeHolder&) = delete;
    PipeHolder& operator=(const PipeHolder&) = delete;

    const std::string& said() const { return m_said; }

    // Ends it: its input closed, so that it closes the pipe as a program does when its
    // update is done, or killed, so that only the closing of its files releases it.
    void end(bool kill)
    {
        if (m_input >= 0) close(m_input);
        m_input = -1;
        if (m_pid <= 0) return;
        if (kill) ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    std::string m_said;
};

template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds patience = 3s)
{
    const auto deadline = Clock::now() + patience;
    while (!done()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class UsbBusTest : public testing::Test {
protected:
    // A Quarn in port 4 of the hub, and a device of another maker in port 3.
    static EmulatedUsbDevice::Description QuarnAt4() { return {5, 4, 0x1209, 0x0001}; }
    static EmulatedUsbDevice::Description OtherAt3() { return {4, 3, 0x1209, 0x0002}; }

    static void expectEverythingReleased(const EmulatedUsbDevice& device)
    {
        EXPECT_EQ(device.claims().size(), device.releases().size()) << "an interface was left claimed";
        EXPECT_EQ(device.stillOpen(), 0u) << "the device was left open";
    }

    UsbTestbed m_testbed;
};

TEST_F(UsbBusTest, FindsTheQuarnByItsIdentifiersAtItsPortPathAndLeavesNothingOpen)
{
    EmulatedUsbDevice other(m_testbed, OtherAt3());
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));

    const std::vector<PresentQuarn> present = bus.presentQuarns();
    ASSERT_EQ(present.size(), 1u);
    EXPECT_EQ(present[0].id.text(), "usb:1-1.4");
    EXPECT_EQ(present[0].where, quarn.devnode());
    EXPECT_TRUE(bus.accessProblem().empty());
    // A presence check claims nothing: the claim is the pipe's, and another program's
    // pipe open must never be refused because of it.
    EXPECT_TRUE(quarn.claims().empty());

    EXPECT_TRUE(IsDevicePresent(bus));
    expectEverythingReleased(quarn);

    // The pipe claims the interface that has the bulk OUT endpoint until it is closed.
    const DeviceHandle pipe = bus.open(present[0].id);
    ASSERT_NE(pipe, kInvalidHandle);
    EXPECT_EQ(quarn.claims(), std::vector<unsigned>{kQuarnInterface});
    EXPECT_TRUE(quarn.releases().empty());
    const Bytes block = MakeUpdate(64);
    const WriteOutcome outcome = bus.write(pipe, block.data(), 64);
    EXPECT_EQ(outcome.status, WriteStatus::Written);
    EXPECT_EQ(outcome.count, 64u);
    bus.close(pipe);
    EXPECT_EQ(quarn.releases(), std::vector<unsigned>{kQuarnInterface});
    expectEverythingReleased(quarn);

    ASSERT_EQ(quarn.transfers().size(), 1u);
    EXPECT_EQ(quarn.transfers()[0].endpoint, kQuarnBulkOut);
    EXPECT_EQ(quarn.received(), std::vector<Bytes>{block});
    EXPECT_EQ(other.opens(), 0u) << "a device that is not a Quarn was opened";
}

TEST_F(UsbBusTest, ADeviceOfAnotherIdentifierIsNeverListedOpenedOrWritten)
{
    EmulatedUsbDevice other(m_testbed, OtherAt3());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));

    EXPECT_FALSE(IsDevicePresent(bus));
    // Not even when its id is named directly.
    EXPECT_EQ(bus.open(DevicePath("usb:1-1.3")), kInvalidHandle);
    EXPECT_EQ(other.opens(), 0u);
    EXPECT_TRUE(other.transfers().empty());
    EXPECT_TRUE(bus.accessProblem().empty()) << "an absent Quarn is not an access problem";
}

TEST_F(UsbBusTest, TheUsbIdsSettingDecidesWhatIsAQuarn)
{
    EmulatedUsbDevice other(m_testbed, OtherAt3());
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    struct Case {
        const char* setting;
        const char* found;  // nullptr: nothing
    };
    for (const Case& c :
         {Case{"1209:0002", "usb:1-1.3"}, Case{"1209:0002,1209:0001", "usb:1-1.3"}, Case{"1209:0001", "usb:1-1.4"},
          Case{"1209:0003", nullptr}, Case{"12O9:0001", nullptr}, Case{"*", nullptr}, Case{"1209:0001,", nullptr}}) {
        SCOPED_TRACE(c.setting);
        const UsbIdTable table = ParseUsbIds(c.setting);
        const texts::Message tableError = table.error;
        UsbDeviceBus bus(table);
        const std::optional<PresentQuarn> found = FindQuarn(bus);
        EXPECT_EQ(found.has_value(), c.found != nullptr);
        if (found && c.found != nullptr) {
            EXPECT_EQ(found->id.text(), c.found);
        }
        // A setting that cannot be read is shown to the user instead of just waiting.
        EXPECT_EQ(bus.accessProblem(), tableError);
    }
    // Lower ports come first, so "1209:0002,1209:0001" chose the device in port 3; a
    // refused setting never opened anything.
    EXPECT_EQ(other.opens(), 2u);
    EXPECT_EQ(quarn.opens(), 1u);
}

TEST_F(UsbBusTest, APresenceCheckEnumeratesTheBusOnce)
{
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    static std::atomic<int> enumerations{0};
    // libusb names the function in each debug line it logs.
    libusb_set_log_cb(
        nullptr,
        [](libusb_context*, enum libusb_log_level, const char* line) {
            if (std::strstr(line, "[libusb_get_device_list]") != nullptr) ++enumerations;
        },
        LIBUSB_LOG_CB_GLOBAL);
    setenv("LIBUSB_DEBUG", "4", 1);
    {
        UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
        for (int check = 1; check <= 3; ++check) {
            enumerations = 0;
            EXPECT_TRUE(IsDevicePresent(bus));
            EXPECT_EQ(enumerations.load(), 1) << "presence check " << check;
        }
        EXPECT_EQ(quarn.opens(), 3u);
    }
    unsetenv("LIBUSB_DEBUG");
    libusb_set_log_cb(nullptr, nullptr, LIBUSB_LOG_CB_GLOBAL);
}

TEST_F(UsbBusTest, AQuarnPluggedInLaterIsFoundAtALaterCheck)
{
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    EXPECT_FALSE(IsDevicePresent(bus));
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    // libusb learns of the new device from the hotplug event, on a thread of its own.
    const auto deadline = Clock::now() + 3s;
    bool present = false;
    while (!(present = IsDevicePresent(bus)) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(present);
    EXPECT_EQ(FindQuarn(bus)->id.text(), "usb:1-1.4");
}

// Two Quarns on one hub: both listed in the order of their ports, each opened by its id and
// written at the same time, each receiving the whole update.
TEST_F(UsbBusTest, TwoQuarnsAreListedAndWrittenAtOnce)
{
    EmulatedUsbDevice first(m_testbed, QuarnAt4());
    EmulatedUsbDevice::Description at5 = QuarnAt4();
    at5.devnum = 6;
    at5.port = 5;
    EmulatedUsbDevice second(m_testbed, at5);
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));

    const std::vector<PresentQuarn> present = bus.presentQuarns();
    ASSERT_EQ(present.size(), 2u);
    EXPECT_EQ(present[0].id.text(), "usb:1-1.4");
    EXPECT_EQ(present[0].where, first.devnode());
    EXPECT_EQ(present[1].id.text(), "usb:1-1.5");
    EXPECT_EQ(present[1].where, second.devnode());

    const Bytes update = MakeUpdate(1024 + 40 * 2048 + 7);
    const UpdateBuffer held = HoldUpdate(update);
    UpdateResult results[2] = {UpdateResult::PipeNotOpened, UpdateResult::PipeNotOpened};
    std::vector<std::thread> writers;
    for (int i = 0; i < 2; ++i) {
        writers.emplace_back([&, i] {
            RecordingNotifier notifier;
            UpdateWorker(bus, notifier, held, present[static_cast<std::size_t>(i)].id);
            const std::vector<std::uint32_t> completions = notifier.values(Notification::UpdateComplete);
            if (completions.size() == 1) results[i] = static_cast<UpdateResult>(completions.back());
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i], UpdateResult::Success);
        EXPECT_EQ((i == 0 ? first : second).received(), ProtocolWrites(update));
        expectEverythingReleased(i == 0 ? first : second);
    }
}

TEST_F(UsbBusTest, TheWholeUpdateReachesTheDeviceWriteForWrite)
{
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    EXPECT_TRUE(IsDevicePresent(bus));

    const Bytes update = MakeUpdate(1024 + 40 * 2048 + 777);
    EXPECT_EQ(RunUpdateWorker(bus, update), UpdateResult::Success);

    const std::vector<Bytes> expected = ProtocolWrites(update);
    ASSERT_EQ(expected.size(), 42u);
    EXPECT_EQ(quarn.received(), expected);
    for (const auto& transfer : quarn.transfers()) EXPECT_EQ(transfer.endpoint, kQuarnBulkOut);
    EXPECT_TRUE(quarn.clearedHalts().empty());
    expectEverythingReleased(quarn);
}

// How the transfer ends when the device answers a write with an exact error or count at an
// exact transfer. What a busy Quarn's time-outs and a Quarn that stops answering give is
// shown on a real kernel USB stack (tests/device/kernel), where the time-outs and partial
// counts are the kernel's own.
struct FaultCase {
    const char* name;
    EmulatedUsbDevice::Script script;
    UpdateResult result;
    std::size_t attempts;     // bulk transfers that reached the device
    std::size_t streamTaken;  // bytes of the protocol's byte stream the device holds at the end
    std::size_t pauses;       // 5 ms pauses between attempts
    std::size_t clearedHalts;
};

// Answers: the first `before` transfers whole, then `answer` from transfer `before` on
// for `times` transfers (all remaining ones when times is 0), then whole again.
EmulatedUsbDevice::Script From(std::size_t before, UsbAnswer answer, std::size_t times = 0)
{
    return [=](std::size_t index, std::uint32_t) {
        if (index < before || (times != 0 && index >= before + times)) return UsbAnswer::Take();
        return answer;
    };
}

// Each transfer is given 200 ms; a device that takes nothing for 1 s has stopped (none of
// the cases waits on these: they bound a fault that would).
constexpr auto kTransferTimeout = 200ms;
constexpr auto kWriteStall = 1000ms;
// The byte stream of the fault cases' update (writes of 20 and five of 2048), whole.
constexpr std::size_t kStream = 20 + 5 * 2048;

class UsbFaultTest : public UsbBusTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(UsbFaultTest, EndsTheTransferAsTheDeviceAnswered)
{
    const FaultCase& c = GetParam();
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    quarn.setScript(c.script);
    UsbBusWithoutPauses bus(ParseUsbIds(kDefaultUsbIds), kWriteStall, kTransferTimeout);
    EXPECT_TRUE(IsDevicePresent(bus));

    const Bytes update = MakeUpdate(1024 + 5 * 2048);  // writes of 20 and five of 2048
    const auto start = Clock::now();
    EXPECT_EQ(RunUpdateWorker(bus, update), c.result);
    const auto took = Clock::now() - start;

    EXPECT_EQ(quarn.transfers().size(), c.attempts);
    // Whatever the end, the device holds a prefix of the stream, never other bytes: a
    // transfer taken in part is followed by its rest, not by the block again.
    Bytes expected;
    for (const Bytes& write : ProtocolWrites(update)) expected.insert(expected.end(), write.begin(), write.end());
    expected.resize(c.streamTaken);
    Bytes held;
    for (const Bytes& part : quarn.received()) held.insert(held.end(), part.begin(), part.end());
    EXPECT_TRUE(held == expected) << "the device holds " << held.size() << " bytes, not the stream's first "
                                  << c.streamTaken;
    EXPECT_EQ(bus.pauses, std::vector<unsigned>(c.pauses, kRetryPauseMs));
    EXPECT_EQ(quarn.clearedHalts(), std::vector<unsigned>(c.clearedHalts, kQuarnBulkOut));
    if (c.result == UpdateResult::DeviceGone) {
        // Gone ends the transfer at once, not after 3000 attempts.
        EXPECT_LT(took, 2s);
    }
    expectEverythingReleased(quarn);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UsbFaultTest,
    testing::Values(
        FaultCase{"StallTwiceThenTake", From(2, UsbAnswer::Stall(), 2), UpdateResult::Success, 8, kStream, 2, 2},
        FaultCase{"StallForEver", From(1, UsbAnswer::Stall()), UpdateResult::WriteFailed, 1 + kWriteAttempts, 20,
                  kWriteAttempts, kWriteAttempts},
        // A transfer that ends in success having moved part of the block: the rest follows.
        FaultCase{"ShortCountThenTheRest", From(3, UsbAnswer::Take(1000), 1), UpdateResult::Success, 7, kStream, 0, 0},
        FaultCase{"UnpluggedBeforeSubmit", From(3, UsbAnswer::SubmitFails(ENODEV)), UpdateResult::DeviceGone, 4,
                  20 + 2 * 2048, 0, 0},
        FaultCase{"UnpluggedDuringTransfer", From(3, UsbAnswer::Status(ESHUTDOWN)), UpdateResult::DeviceGone, 4,
                  20 + 2 * 2048, 0, 0},
        FaultCase{"UnpluggedAtTheFirstWrite", From(0, UsbAnswer::SubmitFails(ENODEV)), UpdateResult::DeviceGone, 1, 0,
                  0, 0},
        // Unplugged while the rest of a block taken in part is on its way.
        FaultCase{"UnpluggedDuringTheRest",
                  [](std::size_t index, std::uint32_t) {
                      if (index == 2) return UsbAnswer::Take(512);
                      return index == 3 ? UsbAnswer::Status(ESHUTDOWN) : UsbAnswer::Take();
                  },
                  UpdateResult::DeviceGone, 4, 20 + 2048 + 512, 0, 0},
        FaultCase{"TransientErrorThenTake", From(1, UsbAnswer::Status(EPROTO), 1), UpdateResult::Success, 7, kStream, 1,
                  0}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(UsbBusTest, AQuarnThisUserMayNotOpenIsReportedAsSuchNotAsAbsent)
{
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    const std::string node = m_testbed.nodeFile(quarn.devnode());
    ASSERT_EQ(chmod(node.c_str(), 0), 0) << node;
    {
        const WithoutFilePermissionOverride asAnOrdinaryUser;
        EXPECT_FALSE(IsDevicePresent(bus));
        const std::string problem = bus.accessProblem().english();
        EXPECT_NE(problem.find("70-quarn.rules"), std::string::npos) << problem;
        EXPECT_NE(problem.find("/etc/udev/rules.d"), std::string::npos) << problem;

        // The update worker tells the same apart from a pipe that did not open.
        EXPECT_EQ(RunUpdateWorker(bus, MakeUpdate(4096)), UpdateResult::AccessDenied);
        EXPECT_TRUE(quarn.transfers().empty());
        EXPECT_TRUE(quarn.claims().empty());
    }
    // With the rule in place (the node readable and writable) the same bus finds it,
    // and the problem is no longer reported.
    ASSERT_EQ(chmod(node.c_str(), 0666), 0);
    {
        const WithoutFilePermissionOverride asAnOrdinaryUser;
        EXPECT_TRUE(IsDevicePresent(bus));
        EXPECT_TRUE(bus.accessProblem().empty());
    }
}

// One updater per Quarn: while another program holds the pipe (the interface claimed),
// an update writes nothing and says so; the Quarn still counts as attached, so that the
// window keeps its button. Once the other program has let go, by closing the pipe or by
// ending, the update is written whole.
class AnotherProgramTest : public UsbBusTest, public testing::WithParamInterface<bool> {};

TEST_P(AnotherProgramTest, AQuarnAnotherProgramIsWritingIsLeftToItUntilItLetsGo)
{
    const bool killed = GetParam();
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    PipeHolder other;
    ASSERT_EQ(other.said(), "held");

    EXPECT_TRUE(IsDevicePresent(bus));
    const Bytes update = MakeUpdate(1024 + 3 * 2048);
    EXPECT_EQ(RunUpdateWorker(bus, update), UpdateResult::AnotherUpdater);
    EXPECT_TRUE(bus.heldByAnotherProgram());
    EXPECT_EQ(quarn.refusedClaims(), 1u);
    EXPECT_TRUE(quarn.transfers().empty());
    // A third program is refused the same way.
    {
        PipeHolder third;
        EXPECT_EQ(third.said(), "held by another program");
    }

    other.end(killed);
    ASSERT_TRUE(WaitFor([&] { return quarn.releases().size() == quarn.claims().size(); }))
        << "the other program's claim was never released";
    EXPECT_EQ(RunUpdateWorker(bus, update), UpdateResult::Success);
    EXPECT_FALSE(bus.heldByAnotherProgram());
    EXPECT_EQ(quarn.received(), ProtocolWrites(update));
    expectEverythingReleased(quarn);
}

// Only the holder that lets go by closing its pipe: umockdev 0.17 does not reliably tell
// the emulation that a killed program's connection vanished, so the "killed" case cannot
// show the kernel's release here.
INSTANTIATE_TEST_SUITE_P(OtherProgram, AnotherProgramTest, testing::Values(false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Killed" : "Done");
                         });

// A kernel driver bound to the interface is refused the claim just as another program
// is, but it is no updater that will finish: the pipe did not open.
TEST_F(UsbBusTest, AnInterfaceAKernelDriverHoldsIsNoOtherUpdater)
{
    EmulatedUsbDevice::Description description = QuarnAt4();
    description.kernelDriver = "quarn_serial";
    EmulatedUsbDevice quarn(m_testbed, description);
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    EXPECT_TRUE(IsDevicePresent(bus));
    EXPECT_EQ(RunUpdateWorker(bus, MakeUpdate(4096)), UpdateResult::PipeNotOpened);
    EXPECT_FALSE(bus.heldByAnotherProgram());
    EXPECT_EQ(quarn.refusedClaims(), 1u);
    EXPECT_TRUE(quarn.transfers().empty());
}

// quarn-update over the USB bus with two emulated Quarns: --list names both by their port
// paths, --device writes only the one named, and --all writes both at once, each through
// a writer process of its own, from one read of the update file.
TEST_F(UsbBusTest, QuarnUpdateListsAndWritesTwoQuarns)
{
    EmulatedUsbDevice first(m_testbed, QuarnAt4());
    EmulatedUsbDevice::Description at5 = QuarnAt4();
    at5.devnum = 6;
    at5.port = 5;
    EmulatedUsbDevice second(m_testbed, at5);

    const CliHome cliHome;
    const std::string& home = cliHome.path();
    const Bytes update = MakeUpdate(1024 + 30 * 2048 + 11);
    const std::string file = cliHome.file("update.bin", update);
    ASSERT_FALSE(file.empty());

    const CliRun listed = RunQuarnUpdate({"--list"}, home);
    ASSERT_TRUE(listed.succeeded()) << listed.output;
    EXPECT_EQ(listed.output, "usb:1-1.4  " + first.devnode() + "\nusb:1-1.5  " + second.devnode() + "\n");

    const CliRun one = RunQuarnUpdate({"--device", "usb:1-1.5", "--file", file, "--wait", "5"}, home);
    ASSERT_TRUE(one.succeeded()) << one.output;
    EXPECT_TRUE(first.received().empty()) << "a Quarn that was not named was written";
    EXPECT_EQ(second.received(), ProtocolWrites(update));

    const CliRun all = RunQuarnUpdate({"--all", "--file", file, "--wait", "5"}, home);
    ASSERT_TRUE(all.succeeded()) << all.output;
    EXPECT_NE(all.output.find("Quarn usb:1-1.4: Quarn successfully updated!"), std::string::npos) << all.output;
    EXPECT_NE(all.output.find("Quarn usb:1-1.5: Quarn successfully updated!"), std::string::npos) << all.output;
    EXPECT_NE(all.output.find("2 of 2 Quarns updated."), std::string::npos) << all.output;
    EXPECT_EQ(first.received(), ProtocolWrites(update));
    std::vector<Bytes> twice = ProtocolWrites(update);
    const std::vector<Bytes> again = ProtocolWrites(update);
    twice.insert(twice.end(), again.begin(), again.end());
    EXPECT_EQ(second.received(), twice);
    expectEverythingReleased(first);
    expectEverythingReleased(second);
}

TEST_F(UsbBusTest, HandlesThatAreNotAnOpenPipeTakeNoWrites)
{
    EmulatedUsbDevice quarn(m_testbed, QuarnAt4());
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    EXPECT_TRUE(IsDevicePresent(bus));
    for (const char* bad : {"usb:1-1.4\\PIPE00", "usb:1-1.4\\", "1-1.4", "usb:1-1", "usb:1-1.44", ""}) {
        EXPECT_EQ(bus.open(DevicePath(bad)), kInvalidHandle) << bad;
    }
    const std::uint8_t byte = 0;
    // A closed or unknown handle is gone.
    const DeviceHandle pipe = bus.open(DevicePath("usb:1-1.4"));
    ASSERT_NE(pipe, kInvalidHandle);
    bus.close(pipe);
    EXPECT_EQ(bus.write(pipe, &byte, 1).status, WriteStatus::Gone);
    EXPECT_EQ(bus.write(kInvalidHandle, &byte, 1).status, WriteStatus::Gone);
    EXPECT_TRUE(quarn.transfers().empty());
    expectEverythingReleased(quarn);
}

}  // namespace
