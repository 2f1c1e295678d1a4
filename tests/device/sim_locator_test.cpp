#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>

#include "device/device_bus_sim.h"
#include "device/locator.h"
#include "sim_process.h"

namespace {

using namespace std::chrono_literals;

class SimLocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::strcpy(DevicePath, "held before");
        descriptorsBefore = OpenDescriptorCount();
    }

    void TearDown() override { EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open"; }

    bool folderEmpty() const { return std::filesystem::is_empty(dir.path()); }

    TempDir dir;
    SimDeviceBus bus{dir.path(), 2000ms};
    std::size_t descriptorsBefore = 0;
};

TEST_F(SimLocatorTest, NothingPresentInAnEmptyOrMissingFolder)
{
    EXPECT_FALSE(IsDevicePresent(bus));
    SimDeviceBus missing(dir.path() + "/not-there");
    EXPECT_FALSE(IsDevicePresent(missing));
    EXPECT_STREQ(DevicePath, "held before");
}

TEST_F(SimLocatorTest, PresentWhileRunningAndGoneOnceStopped)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        SimProcess sim(dir.path(), {"--id", "one"});
        ASSERT_TRUE(sim.ready()) << sim.complaint();
        EXPECT_EQ(sim.interfacePath(), dir.path() + "/quarn-one");

        EXPECT_TRUE(IsDevicePresent(bus));
        EXPECT_EQ(std::string(DevicePath), sim.interfacePath());

        const int status = sim.stop(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_TRUE(folderEmpty());
        EXPECT_FALSE(IsDevicePresent(bus));
    }
}

// The window opens and closes the interface once a second for as long as it waits.
TEST_F(SimLocatorTest, OneSimulatorServesManyChecks)
{
    SimProcess sim(dir.path(), {});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    for (int check = 0; check < 300; ++check) ASSERT_TRUE(IsDevicePresent(bus)) << "check " << check;
}

TEST_F(SimLocatorTest, FirstInterfaceRefusingGivesTheSecond)
{
    SimProcess refusing(dir.path(), {"--id", "a", "--refuse-interface"});
    SimProcess opening(dir.path(), {"--id", "b"});
    ASSERT_TRUE(refusing.ready() && opening.ready());

    const DeviceHandle handle = FindDevice(bus, DeviceInterfaceGuid, DevicePath);
    EXPECT_NE(handle, kInvalidHandle);
    EXPECT_EQ(std::string(DevicePath), opening.interfacePath());
    bus.close(handle);

    opening.stop(SIGTERM);
    EXPECT_FALSE(IsDevicePresent(bus));
    EXPECT_EQ(std::string(DevicePath), refusing.interfacePath());
}

TEST_F(SimLocatorTest, PipeThatDoesNotOpen)
{
    SimProcess sim(dir.path(), {"--refuse-pipe"});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    EXPECT_TRUE(IsDevicePresent(bus));
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_EQ(std::string(DevicePath), sim.interfacePath() + "\\PIPE00");
    EXPECT_TRUE(bus.accessProblem().empty());
}

// One program writes one Quarn: while one has its pipe open, another's open is refused
// as held, by the simulator itself, while the Quarn still counts as attached. Closing,
// or the holder's end, lets the next one in.
TEST_F(SimLocatorTest, ThePipeIsOpenToOneProgramAtATime)
{
    SimProcess sim(dir.path(), {});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    SimDeviceBus other(dir.path(), 2000ms);
    const DeviceHandle held = OpenDevicePipe(other, kPipeName);
    ASSERT_NE(held, kInvalidHandle);
    EXPECT_FALSE(other.heldByAnotherProgram());

    EXPECT_TRUE(IsDevicePresent(bus));
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_TRUE(bus.heldByAnotherProgram());
    EXPECT_TRUE(bus.accessProblem().empty());
    // Refused again and again, not just once.
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_TRUE(bus.heldByAnotherProgram());

    other.close(held);
    const DeviceHandle mine = OpenDevicePipe(bus, kPipeName);
    EXPECT_NE(mine, kInvalidHandle);
    EXPECT_FALSE(bus.heldByAnotherProgram());
    bus.close(mine);

    // A pipe refused for another reason is not held by anyone.
    SimProcess refusing(dir.path(), {"--id", "0refusing", "--refuse-pipe"});
    ASSERT_TRUE(refusing.ready());
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_FALSE(bus.heldByAnotherProgram());
}

TEST_F(SimLocatorTest, OpenDevicePipeTwiceInARow)
{
    SimProcess sim(dir.path(), {});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const DeviceHandle pipe = OpenDevicePipe(bus, kPipeName);
        ASSERT_NE(pipe, kInvalidHandle);
        EXPECT_EQ(std::string(DevicePath), sim.interfacePath() + "\\PIPE00");
        bus.close(pipe);
    }
    // Only PIPE00 is a pipe of the device.
    const DeviceHandle other = bus.open((sim.interfacePath() + "\\PIPE01").c_str());
    EXPECT_EQ(other, kInvalidHandle);
}

TEST_F(SimLocatorTest, SimulatorKilledWithoutCleanupIsNotPresentAndCanBeReplaced)
{
    {
        SimProcess killed(dir.path(), {"--id", "k"});
        ASSERT_TRUE(killed.ready());
        killed.stop(SIGKILL);
    }
    EXPECT_FALSE(folderEmpty()) << "a killed simulator cannot remove its socket";
    EXPECT_FALSE(IsDevicePresent(bus));

    SimProcess again(dir.path(), {"--id", "k"});
    ASSERT_TRUE(again.ready());
    EXPECT_TRUE(IsDevicePresent(bus));
}

TEST_F(SimLocatorTest, SecondSimulatorWithTheSameIdIsRefused)
{
    SimProcess first(dir.path(), {"--id", "same"});
    ASSERT_TRUE(first.ready());
    SimProcess second(dir.path(), {"--id", "same"});
    EXPECT_FALSE(second.ready());
    EXPECT_NE(second.complaint().find("already taken"), std::string::npos) << second.complaint();
    EXPECT_TRUE(IsDevicePresent(bus));
}

}  // namespace
