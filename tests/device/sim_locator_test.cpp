#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "device/device_bus_sim.h"
#include "device/locator.h"
#include "sim_process.h"

namespace {

using namespace std::chrono_literals;

class SimLocatorTest : public ::testing::Test {
protected:
    void SetUp() override { descriptorsBefore = OpenDescriptorCount(); }

    // The ids of the Quarns present, in the search order.
    std::vector<std::string> presentIds()
    {
        std::vector<std::string> ids;
        for (const PresentQuarn& quarn : bus.presentQuarns()) ids.push_back(quarn.id.text());
        return ids;
    }
    // The id of the simulator `sim`: its name in the folder.
    static DevicePath IdOf(const SimProcess& sim)
    {
        return DevicePath(std::filesystem::path(sim.interfacePath()).filename().string());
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
    EXPECT_TRUE(bus.presentQuarns().empty());
}

TEST_F(SimLocatorTest, PresentWhileRunningAndGoneOnceStopped)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        SimProcess sim(dir.path(), {"--id", "one"});
        ASSERT_TRUE(sim.ready()) << sim.complaint();
        EXPECT_EQ(sim.interfacePath(), dir.path() + "/quarn-one");

        EXPECT_TRUE(IsDevicePresent(bus));
        const std::vector<PresentQuarn> present = bus.presentQuarns();
        ASSERT_EQ(present.size(), 1u);
        EXPECT_EQ(present[0].id.text(), "quarn-one");
        EXPECT_EQ(present[0].where, sim.interfacePath());
        EXPECT_EQ(present[0].serial, "");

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

    const std::optional<PresentQuarn> first = FindQuarn(bus);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->where, opening.interfacePath());
    EXPECT_EQ(presentIds(), std::vector<std::string>{"quarn-b"});

    opening.stop(SIGTERM);
    EXPECT_FALSE(IsDevicePresent(bus));
}

// Several simulators in one folder are listed in the order of their names, whatever order
// they started in, and each opens by its id alone.
TEST_F(SimLocatorTest, SeveralQuarnsAreListedInNameOrderAndOpenByTheirIds)
{
    SimProcess third(dir.path(), {"--id", "c"});
    SimProcess first(dir.path(), {"--id", "a"});
    SimProcess second(dir.path(), {"--id", "b"});
    ASSERT_TRUE(first.ready() && second.ready() && third.ready());
    EXPECT_EQ(presentIds(), (std::vector<std::string>{"quarn-a", "quarn-b", "quarn-c"}));
    EXPECT_EQ(bus.presentQuarns(2).size(), 2u);
    EXPECT_EQ(FindQuarn(bus)->id.text(), "quarn-a");

    // All three open at once: one program may write several Quarns.
    std::vector<DeviceHandle> handles;
    for (const SimProcess* sim : {&first, &second, &third}) {
        handles.push_back(bus.open(IdOf(*sim)));
        EXPECT_NE(handles.back(), kInvalidHandle) << sim->interfacePath();
    }
    for (const DeviceHandle handle : handles) bus.close(handle);

    // What is not a simulator's name in the folder opens nothing.
    for (const char* name : {"", "quarn-d", "a", "../quarn-a", "quarn-a/..", "quarn-a\\PIPE00"})
        EXPECT_EQ(bus.open(DevicePath(name)), kInvalidHandle) << name;
}

TEST_F(SimLocatorTest, PipeThatDoesNotOpen)
{
    SimProcess sim(dir.path(), {"--refuse-pipe"});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    EXPECT_TRUE(IsDevicePresent(bus));
    EXPECT_EQ(bus.open(IdOf(sim)), kInvalidHandle);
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
    const DeviceHandle held = other.open(IdOf(sim));
    ASSERT_NE(held, kInvalidHandle);
    EXPECT_FALSE(other.heldByAnotherProgram());

    EXPECT_TRUE(IsDevicePresent(bus));
    EXPECT_EQ(bus.open(IdOf(sim)), kInvalidHandle);
    EXPECT_TRUE(bus.heldByAnotherProgram());
    EXPECT_TRUE(bus.accessProblem().empty());
    // Refused again and again, not just once.
    EXPECT_EQ(bus.open(IdOf(sim)), kInvalidHandle);
    EXPECT_TRUE(bus.heldByAnotherProgram());

    other.close(held);
    const DeviceHandle mine = bus.open(IdOf(sim));
    EXPECT_NE(mine, kInvalidHandle);
    EXPECT_FALSE(bus.heldByAnotherProgram());
    bus.close(mine);

    // A pipe refused for another reason is not held by anyone.
    SimProcess refusing(dir.path(), {"--id", "0refusing", "--refuse-pipe"});
    ASSERT_TRUE(refusing.ready());
    EXPECT_EQ(bus.open(IdOf(refusing)), kInvalidHandle);
    EXPECT_FALSE(bus.heldByAnotherProgram());
}

TEST_F(SimLocatorTest, OpenTwiceInARow)
{
    SimProcess sim(dir.path(), {});
    ASSERT_TRUE(sim.ready()) << sim.complaint();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const DeviceHandle pipe = bus.open(IdOf(sim));
        ASSERT_NE(pipe, kInvalidHandle);
        bus.close(pipe);
    }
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
