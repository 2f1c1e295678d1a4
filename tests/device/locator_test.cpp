#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/locator.h"
#include "fake_device_bus.h"

namespace {

using Paths = std::vector<std::string>;

const std::string kFirst = R"(\\?\usb#vid_0000&pid_0001#5&1#{8e120c45-4968-4188-ba19-9a82361c8fa8})";
const std::string kSecond = R"(\\?\usb#vid_0000&pid_0001#5&2#{8e120c45-4968-4188-ba19-9a82361c8fa8})";

std::string WithPipe(const std::string& path)
{
    return path + "\\PIPE00";
}

class LocatorTest : public ::testing::Test {
protected:
    void SetUp() override { std::strcpy(DevicePath, "held before"); }

    void TearDown() override
    {
        EXPECT_EQ(bus.misuse, std::vector<std::string>{});
        EXPECT_TRUE(bus.liveLists.empty()) << "a list was not destroyed";
    }

    DeviceHandle find() { return FindDevice(bus, DeviceInterfaceGuid, DevicePath); }

    FakeDeviceBus bus;
};

TEST_F(LocatorTest, NoInterfacePresentFindsNothingAndKeepsThePath)
{
    EXPECT_EQ(find(), kInvalidHandle);
    EXPECT_STREQ(DevicePath, "held before");
    EXPECT_EQ(bus.enumerated, std::vector<std::size_t>{0});
    EXPECT_FALSE(IsDevicePresent(bus));
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_TRUE(bus.opened.empty());
}

TEST_F(LocatorTest, UnavailableListFindsNothingAndEnumeratesNothing)
{
    bus.interfaces = {{kFirst}};
    bus.listAvailable = false;
    EXPECT_EQ(find(), kInvalidHandle);
    EXPECT_FALSE(IsDevicePresent(bus));
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_TRUE(bus.enumerated.empty());
    EXPECT_TRUE(bus.opened.empty());
    EXPECT_STREQ(DevicePath, "held before");
}

TEST_F(LocatorTest, FirstInterfaceThatOpensEndsTheSearch)
{
    bus.interfaces = {{kFirst}, {kSecond}};
    const DeviceHandle handle = find();
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_EQ(bus.opened, Paths{kFirst});
    EXPECT_EQ(bus.enumerated, std::vector<std::size_t>{0});
    EXPECT_STREQ(DevicePath, kFirst.c_str());
    EXPECT_EQ(bus.openHandles, std::set<DeviceHandle>{handle});  // the caller's to close
    bus.close(handle);
}

TEST_F(LocatorTest, FirstRefusingSecondOpeningGivesTheSecond)
{
    bus.interfaces = {{kFirst, EnumerateResult::Found, true, false}, {kSecond}};
    const DeviceHandle handle = find();
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_EQ(bus.opened, (Paths{kFirst, kSecond}));
    EXPECT_STREQ(DevicePath, kSecond.c_str());
    EXPECT_EQ(bus.openHandles, std::set<DeviceHandle>{handle});
    bus.close(handle);
}

TEST_F(LocatorTest, NeitherOpeningLeavesTheLastPathTried)
{
    bus.interfaces = {{kFirst, EnumerateResult::Found, true, false}, {kSecond, EnumerateResult::Found, true, false}};
    EXPECT_EQ(find(), kInvalidHandle);
    EXPECT_EQ(bus.opened, (Paths{kFirst, kSecond}));
    EXPECT_STREQ(DevicePath, kSecond.c_str());
    EXPECT_EQ(bus.enumerated, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(LocatorTest, EnumerationErrorAtOneIndexIsSkipped)
{
    bus.interfaces = {{kFirst, EnumerateResult::Failed}, {kSecond}};
    const DeviceHandle handle = find();
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_EQ(bus.opened, Paths{kSecond});
    EXPECT_EQ(bus.enumerated, (std::vector<std::size_t>{0, 1}));
    bus.close(handle);
}

TEST_F(LocatorTest, UnfetchableDetailCountsAsNotOpeningAndCopiesNothing)
{
    bus.interfaces = {{kFirst, EnumerateResult::Found, false}, {kSecond}};
    const DeviceHandle handle = find();
    ASSERT_NE(handle, kInvalidHandle);
    EXPECT_EQ(bus.opened, Paths{kSecond});
    bus.close(handle);

    bus.interfaces = {{kFirst, EnumerateResult::Found, false}};
    std::strcpy(DevicePath, "held before");
    EXPECT_EQ(find(), kInvalidHandle);
    EXPECT_STREQ(DevicePath, "held before");
}

TEST_F(LocatorTest, IsDevicePresentLeavesNoHandleOpen)
{
    struct Case {
        const char* name;
        std::vector<FakeInterface> interfaces;
        bool present;
    };
    const Case cases[] = {
        {"one that opens", {{kFirst}}, true},
        {"second of two opens", {{kFirst, EnumerateResult::Found, true, false}, {kSecond}}, true},
        {"none opens", {{kFirst, EnumerateResult::Found, true, false}}, false},
        {"none listed", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.interfaces = c.interfaces;
        EXPECT_EQ(IsDevicePresent(bus), c.present);
        EXPECT_TRUE(bus.openHandles.empty());
    }
}

TEST_F(LocatorTest, OpenDevicePipeTwiceAppendsTheSuffixOnce)
{
    bus.interfaces = {{kFirst}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const DeviceHandle pipe = OpenDevicePipe(bus, kPipeName);
        ASSERT_NE(pipe, kInvalidHandle);
        EXPECT_EQ(pipe, bus.lastPipeHandle);
        EXPECT_STREQ(DevicePath, WithPipe(kFirst).c_str());
        // The interface was closed; only the pipe, the caller's, is open.
        EXPECT_EQ(bus.openHandles, std::set<DeviceHandle>{pipe});
        bus.close(pipe);
    }
    EXPECT_EQ(bus.opened, (Paths{kFirst, WithPipe(kFirst), kFirst, WithPipe(kFirst)}));
}

TEST_F(LocatorTest, PipeThatDoesNotOpenLeavesNothingOpen)
{
    bus.interfaces = {{kFirst, EnumerateResult::Found, true, true, false}};
    EXPECT_EQ(OpenDevicePipe(bus, kPipeName), kInvalidHandle);
    EXPECT_TRUE(bus.openHandles.empty());
    EXPECT_STREQ(DevicePath, WithPipe(kFirst).c_str());
}

// The path must leave room for "\PIPE00" and the NUL in the 260-byte buffer: 252 bytes
// is the longest that does. Longer ones are passed over, and nothing lands past the buffer.
TEST_F(LocatorTest, InterfacePathsTooLongForThePipeSuffixArePassedOver)
{
    struct Case {
        std::size_t length;
        bool taken;
    };
    const Case cases[] = {{251, true}, {252, true}, {253, false}, {259, false}, {260, false}, {4000, false}};

    struct GuardedPath {
        char path[kDevicePathSize];
        char guard[64];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string longPath = "\\\\?\\" + std::string(c.length - 4, 'q');
        bus.interfaces = {{longPath}, {kSecond}};
        bus.opened.clear();

        GuardedPath buffer;
        std::memset(&buffer, 'G', sizeof buffer);
        std::strcpy(buffer.path, "held before");
        const DeviceHandle handle = FindDevice(bus, DeviceInterfaceGuid, buffer.path);
        ASSERT_NE(handle, kInvalidHandle);
        bus.close(handle);
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, 'G'));
        EXPECT_EQ(bus.opened.front(), c.taken ? longPath : kSecond);

        const DeviceHandle pipe = OpenDevicePipe(bus, kPipeName);
        ASSERT_NE(pipe, kInvalidHandle);
        bus.close(pipe);
        EXPECT_STREQ(DevicePath, WithPipe(c.taken ? longPath : kSecond).c_str());
    }
}

TEST_F(LocatorTest, PipeNameThatDoesNotFitOpensNothing)
{
    const std::string longPath = "\\\\?\\" + std::string(248, 'q');  // 252 bytes: room for PIPE00 only
    bus.interfaces = {{longPath}};
    EXPECT_EQ(OpenDevicePipe(bus, "PIPE000"), kInvalidHandle);
    EXPECT_EQ(bus.opened, Paths{longPath});
    EXPECT_TRUE(bus.openHandles.empty());
}

}  // namespace
