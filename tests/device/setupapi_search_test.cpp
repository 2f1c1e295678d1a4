#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/setupapi_search.h"

namespace {

using Paths = std::vector<std::string>;

const std::string kFirst = R"(\\?\usb#vid_0000&pid_0001#5&1#{8e120c45-4968-4188-ba19-9a82361c8fa8})";
const std::string kSecond = R"(\\?\usb#vid_0000&pid_0001#5&2#{8e120c45-4968-4188-ba19-9a82361c8fa8})";

// One interface the fake listing holds, with how each step of reaching it turns out.
struct FakeInterface {
    std::string path;
    EnumerateResult enumeration = EnumerateResult::Found;
    bool detailAvailable = true;
    bool opens = true;
};

// A listing and an opener that play back scripted interfaces and record every call.
class FakeSetupApi : public InterfaceListing, public PathOpener {
public:
    std::vector<FakeInterface> interfaces;

    Paths opened;                         // every path given to open, in order
    std::vector<std::size_t> enumerated;  // every index asked for, in order
    std::set<DeviceHandle> openHandles;   // handles returned and not yet closed
    std::vector<std::string> misuse;      // calls that the platform would reject

    EnumerateResult enumerate(std::size_t index) override
    {
        enumerated.push_back(index);
        return index < interfaces.size() ? interfaces[index].enumeration : EnumerateResult::NoMoreItems;
    }
    std::optional<std::string> path(std::size_t index) override
    {
        if (index >= interfaces.size()) return std::nullopt;
        if (interfaces[index].enumeration != EnumerateResult::Found)
            misuse.push_back("path asked for an index that did not enumerate");
        if (!interfaces[index].detailAvailable) return std::nullopt;
        return interfaces[index].path;
    }
    DeviceHandle openPath(const char* path) override
    {
        opened.emplace_back(path);
        for (const FakeInterface& entry : interfaces) {
            if (entry.path != path) continue;
            if (!entry.opens) return kInvalidHandle;
            const DeviceHandle handle = m_next++;
            openHandles.insert(handle);
            return handle;
        }
        return kInvalidHandle;
    }
    void closePath(DeviceHandle handle) override
    {
        if (openHandles.erase(handle) == 0) misuse.push_back("closed a handle that is not open");
    }

private:
    DeviceHandle m_next = 100;
};

class SetupApiSearchTest : public ::testing::Test {
protected:
    void SetUp() override { std::strcpy(path, "held before"); }
    void TearDown() override
    {
        EXPECT_EQ(api.misuse, std::vector<std::string>{});
        EXPECT_TRUE(api.openHandles.empty()) << "an interface was left open";
    }

    Paths first() { return OpeningInterfaces(api, api, 1, path); }
    Paths every() { return OpeningInterfaces(api, api, DeviceBus::kEvery, path); }

    FakeSetupApi api;
    char path[kDevicePathSize];
};

TEST_F(SetupApiSearchTest, NoInterfacePresentFindsNothingAndKeepsThePath)
{
    EXPECT_EQ(first(), Paths{});
    EXPECT_STREQ(path, "held before");
    EXPECT_EQ(api.enumerated, std::vector<std::size_t>{0});
    EXPECT_TRUE(api.opened.empty());
}

TEST_F(SetupApiSearchTest, FirstInterfaceThatOpensEndsTheSearch)
{
    api.interfaces = {{kFirst}, {kSecond}};
    EXPECT_EQ(first(), Paths{kFirst});
    EXPECT_EQ(api.opened, Paths{kFirst});
    EXPECT_EQ(api.enumerated, std::vector<std::size_t>{0});
    EXPECT_STREQ(path, kFirst.c_str());
}

TEST_F(SetupApiSearchTest, EveryQuarnIsListedInIndexOrder)
{
    api.interfaces = {{kFirst}, {kSecond, EnumerateResult::Found, true, false}, {kSecond + "3"}};
    EXPECT_EQ(every(), (Paths{kFirst, kSecond + "3"}));
    EXPECT_EQ(api.opened, (Paths{kFirst, kSecond, kSecond + "3"}));
    EXPECT_EQ(api.enumerated, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST_F(SetupApiSearchTest, FirstRefusingSecondOpeningGivesTheSecond)
{
    api.interfaces = {{kFirst, EnumerateResult::Found, true, false}, {kSecond}};
    EXPECT_EQ(first(), Paths{kSecond});
    EXPECT_EQ(api.opened, (Paths{kFirst, kSecond}));
    EXPECT_STREQ(path, kSecond.c_str());
}

TEST_F(SetupApiSearchTest, NeitherOpeningLeavesTheLastPathTried)
{
    api.interfaces = {{kFirst, EnumerateResult::Found, true, false}, {kSecond, EnumerateResult::Found, true, false}};
    EXPECT_EQ(first(), Paths{});
    EXPECT_EQ(api.opened, (Paths{kFirst, kSecond}));
    EXPECT_STREQ(path, kSecond.c_str());
    EXPECT_EQ(api.enumerated, (std::vector<std::size_t>{0, 1, 2}));
}

TEST_F(SetupApiSearchTest, EnumerationErrorAtOneIndexIsSkipped)
{
    api.interfaces = {{kFirst, EnumerateResult::Failed}, {kSecond}};
    EXPECT_EQ(first(), Paths{kSecond});
    EXPECT_EQ(api.opened, Paths{kSecond});
    EXPECT_EQ(api.enumerated, (std::vector<std::size_t>{0, 1}));
}

TEST_F(SetupApiSearchTest, UnfetchableDetailCountsAsNotOpeningAndCopiesNothing)
{
    api.interfaces = {{kFirst, EnumerateResult::Found, false}, {kSecond}};
    EXPECT_EQ(first(), Paths{kSecond});
    EXPECT_EQ(api.opened, Paths{kSecond});

    api.interfaces = {{kFirst, EnumerateResult::Found, false}};
    std::strcpy(path, "held before");
    EXPECT_EQ(first(), Paths{});
    EXPECT_STREQ(path, "held before");
}

// The path must leave room for "\PIPE00" and the NUL in the 260-byte buffer: 252 bytes
// is the longest that does. Longer ones are passed over, and nothing lands past the buffer.
TEST_F(SetupApiSearchTest, InterfacePathsTooLongForThePipeSuffixArePassedOver)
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
        api.interfaces = {{longPath}, {kSecond}};
        api.opened.clear();

        GuardedPath buffer;
        std::memset(&buffer, 'G', sizeof buffer);
        std::strcpy(buffer.path, "held before");
        const Paths found = OpeningInterfaces(api, api, 1, buffer.path);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, 'G'));
        EXPECT_EQ(api.opened.front(), c.taken ? longPath : kSecond);

        // The pipe of the Quarn found always fits.
        std::memset(&buffer, 'G', sizeof buffer);
        ASSERT_TRUE(PipePath(found.front(), kPipeName, buffer.path));
        EXPECT_STREQ(buffer.path, (found.front() + "\\PIPE00").c_str());
        EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, 'G'));
    }
}

TEST_F(SetupApiSearchTest, PipePathThatDoesNotFitIsNotBuilt)
{
    struct GuardedPath {
        char path[kDevicePathSize];
        char guard[64];
    };
    GuardedPath buffer;
    std::memset(&buffer, 'G', sizeof buffer);
    const std::string longPath = "\\\\?\\" + std::string(248, 'q');  // 252 bytes: room for PIPE00 only
    EXPECT_TRUE(PipePath(longPath, kPipeName, buffer.path));
    EXPECT_FALSE(PipePath(longPath, "PIPE000", buffer.path));
    EXPECT_FALSE(PipePath(longPath + "q", kPipeName, buffer.path));
    EXPECT_FALSE(PipePath(kFirst, nullptr, buffer.path));
    EXPECT_EQ(std::string(buffer.guard, sizeof buffer.guard), std::string(sizeof buffer.guard, 'G'));
}

}  // namespace
