#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "device/locator.h"
#include "fake_device_bus.h"

namespace {

TEST(LocatorTest, TheFirstQuarnThatAnswersIsTheOneFound)
{
    struct Case {
        const char* name;
        std::vector<FakeQuarn> quarns;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"none attached", {}, std::nullopt},
        {"one", {{"usb:1-1.4"}}, "usb:1-1.4"},
        {"the first of two", {{"usb:1-1.3"}, {"usb:1-1.4"}}, "usb:1-1.3"},
        {"the first does not answer", {{"usb:1-1.3", false}, {"usb:1-1.4"}}, "usb:1-1.4"},
        {"none answers", {{"usb:1-1.3", false}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDeviceBus bus;
        bus.quarns = c.quarns;
        const std::optional<PresentQuarn> found = FindQuarn(bus);
        EXPECT_EQ(found ? std::optional<std::string>(found->id.text()) : std::nullopt, c.found);
        EXPECT_EQ(IsDevicePresent(bus), c.found.has_value());
        EXPECT_TRUE(bus.opened.empty()) << "a search opens no Quarn for writing";
    }
}

// --device takes an id, or a serial; an id wins over a serial that reads the same.
TEST(LocatorTest, AQuarnIsNamedByItsIdOrItsSerial)
{
    const std::vector<PresentQuarn> quarns = {
        {DevicePath("usb:1-1.3"), "/dev/bus/usb/001/004", "A100"},
        {DevicePath("usb:1-1.4"), "/dev/bus/usb/001/005", "usb:1-1.3"},
        {DevicePath("usb:1-1.5"), "/dev/bus/usb/001/006", ""},
    };
    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"usb:1-1.4", "usb:1-1.4"}, {"A100", "usb:1-1.3"}, {"usb:1-1.3", "usb:1-1.3"},
        {"a100", std::nullopt},     {"", std::nullopt},    {"usb:1-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PresentQuarn> named = QuarnNamed(quarns, c.name);
        EXPECT_EQ(named ? std::optional<std::string>(named->id.text()) : std::nullopt, c.found);
    }
    EXPECT_EQ(QuarnIds(quarns), "usb:1-1.3, usb:1-1.4, usb:1-1.5");
    EXPECT_EQ(QuarnIds({}), "");
}

}  // namespace
