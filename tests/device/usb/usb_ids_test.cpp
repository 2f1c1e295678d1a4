/*
 * Checks how a setting of vendor:product pairs in hexadecimal becomes a UsbIdTable, and that the
 * udev rule file covers the default pairs. A table of settings drives one parameterized test in
 * which an empty id list stands for a refusal; two single tests add matching on both halves of a
 * pair and the naming of the bad pair. The last test joins parser and rule file: it parses
 * kDefaultUsbIds and looks for a rule line for each pair that comes out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "device/usb_ids.h"

namespace {

struct IdsCase {
    const char* setting;
    std::vector<UsbId> ids;  // empty: the setting is refused
};

class UsbIdsTest : public testing::TestWithParam<IdsCase> {};

TEST_P(UsbIdsTest, ReadsPairsOrRefusesTheWholeSetting)
{
    const IdsCase& c = GetParam();
    const UsbIdTable table = ParseUsbIds(c.setting);
    EXPECT_EQ(table.ids, c.ids);
    if (c.ids.empty()) {
        // A refused setting says so, names the setting and what it holds, and finds nothing.
        EXPECT_NE(table.error.english().find("UsbIds"), std::string::npos) << table.error.english();
        EXPECT_NE(table.error.english().find(c.setting), std::string::npos) << table.error.english();
        // Some refused settings, such as "1209:0001,", hold this very pair, so a parser that kept
        // the good part of a bad setting would fail here.
        EXPECT_FALSE(table.contains(UsbId{0x1209, 0x0001}));
    } else {
        EXPECT_TRUE(table.error.empty());
    }
}

// "1209:0001, 1209:000a ,1209:0001" yields two ids: spaces around a comma are dropped and a
// repeated pair is listed once, at its first place. Short numbers are filled up from the left, so
// "1:2" is 0x0001 and 0x0002, while a fifth digit, a 0x prefix or a sign refuses the setting.
INSTANTIATE_TEST_SUITE_P(
    Settings, UsbIdsTest,
    testing::Values(IdsCase{kDefaultUsbIds, {{0x1209, 0x0001}}}, IdsCase{"abcd:EF01", {{0xABCD, 0xEF01}}},
                    IdsCase{"1:2", {{0x0001, 0x0002}}},
                    IdsCase{"1209:0001, 1209:000a ,1209:0001", {{0x1209, 0x0001}, {0x1209, 0x000A}}}, IdsCase{"", {}},
                    IdsCase{"1209", {}}, IdsCase{"1209:", {}}, IdsCase{":0001", {}}, IdsCase{"12345:0001", {}},
                    IdsCase{"1209:0001:0002", {}}, IdsCase{"12g9:0001", {}}, IdsCase{"0x1209:0x0001", {}},
                    IdsCase{"-1209:0001", {}}, IdsCase{"1209:0001,", {}}, IdsCase{"1209:0001;1209:000a", {}},
                    IdsCase{"*:*", {}}));

TEST(UsbIdsTable, MatchesBothIdentifiersOfAPair)
{
    const UsbIdTable table = ParseUsbIds("1209:0001,1209:000a");
    EXPECT_TRUE(table.contains({0x1209, 0x000A}));
    EXPECT_FALSE(table.contains({0x1208, 0x000A}));
    EXPECT_FALSE(table.contains({0x1209, 0x000B}));
}

TEST(UsbIdsTable, RefusalPointsAtTheBadPair)
{
    // The second vendor holds the letter O where a zero belongs, so it is no hexadecimal number.
    // The good first pair must go with it.
    const UsbIdTable table = ParseUsbIds("1209:0001,12O9:0002");
    EXPECT_TRUE(table.ids.empty());
    EXPECT_NE(table.error.english().find("\"12O9:0002\""), std::string::npos) << table.error.english();
}

}  // namespace

namespace {

// Every Quarn that the updater looks for by default can be opened by the user at the
// console once the shipped udev rule is installed: the rule names each default pair.
TEST(UdevRule, GrantsTheConsoleUserEachDefaultPair)
{
    std::ifstream rule(QUARN_UDEV_RULE);
    ASSERT_TRUE(rule) << QUARN_UDEV_RULE;
    std::vector<std::string> lines;
    for (std::string line; std::getline(rule, line);) {
        // Comment lines are left out so that a rule that is commented out does not count as
        // granting anything.
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    const UsbIdTable defaults = ParseUsbIds(kDefaultUsbIds);
    // Without a default pair the loop below would check nothing and the test would pass.
    ASSERT_FALSE(defaults.ids.empty());
    for (const UsbId& id : defaults.ids) {
        char vendor[32], product[32];
        // udev compares attributes as text, and sysfs writes these as four lowercase digits:
        // 0x0001 has to become "0001", not "1".
        std::snprintf(vendor, sizeof vendor, "ATTR{idVendor}==\"%04x\"", id.vendor);
        std::snprintf(product, sizeof product, "ATTR{idProduct}==\"%04x\"", id.product);
        // The pieces must stand together on one line, because a udev rule sets its tag only where
        // the matches of that same line hold.
        const bool granted = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find("SUBSYSTEM==\"usb\"") != std::string::npos && line.find(vendor) != std::string::npos &&
                   line.find(product) != std::string::npos && line.find("TAG+=\"uaccess\"") != std::string::npos;
        });
        EXPECT_TRUE(granted) << "no rule line for " << vendor << " " << product;
    }
}

}  // namespace
