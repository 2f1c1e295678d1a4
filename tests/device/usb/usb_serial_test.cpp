// The serial of a Quarn on the USB bus: read through libusb from the string descriptor of a
// device that umockdev emulates, listed by quarn-update and taken by its --device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "device/device_bus_libusb.h"
#include "device/locator.h"
#include "emulated_usb.h"
#include "quarn_update_run.h"
#include "update_writes.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kEnglish = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;
constexpr std::uint8_t kSerialIndex = 3;

// A Quarn whose device descriptor names string 3 as its serial. Its string 0 lists the
// languages (nullopt: the device stalls it), its string 3 is `serial` (nullopt: stalled).
EmulatedUsbDevice::Description QuarnWithSerial(int devnum, int port, std::optional<Bytes> serial,
                                               std::optional<Bytes> languages = LanguageIds({kEnglish}))
{
    EmulatedUsbDevice::Description quarn{devnum, port};
    quarn.serialIndex = kSerialIndex;
    if (languages) quarn.strings[0] = *languages;
    if (serial) quarn.strings[kSerialIndex] = *serial;
    return quarn;
}

// A Quarn whose device descriptor names no serial (iSerialNumber 0), although it has a
// string 3 that a host reading the serial at a guessed index would find.
EmulatedUsbDevice::Description QuarnWithoutSerial(int devnum, int port)
{
    EmulatedUsbDevice::Description quarn = QuarnWithSerial(devnum, port, StringDescriptor(u"NOT-A-SERIAL"));
    quarn.serialIndex = 0;
    return quarn;
}

// An update whose bytes differ from their neighbours, and what a Quarn receives of it, write by write.
Bytes UpdateOf(std::size_t size)
{
    Bytes update(size);
    for (std::size_t i = 0; i < size; ++i) update[i] = static_cast<std::uint8_t>((i * 13 + i / 251) % 256);
    return update;
}

std::vector<Bytes> WritesOf(const Bytes& update)
{
    std::vector<Bytes> writes;
    for (const UpdateWrite& write : UpdateWrites(update.size()))
        writes.emplace_back(update.begin() + static_cast<std::ptrdiff_t>(write.offset),
                            update.begin() + static_cast<std::ptrdiff_t>(write.offset + write.length));
    return writes;
}

// The line quarn-update --list prints for `quarn`, and its event with --json.
std::string ListLine(const EmulatedUsbDevice& quarn, const std::string& serial)
{
    return "usb:" + quarn.portPath() + "  " + quarn.devnode() + (serial.empty() ? "" : "  serial " + serial) + "\n";
}

std::string JsonLine(const EmulatedUsbDevice& quarn, const std::string& serial)
{
    // The members in the order of their names, as quarn-update prints them.
    return "{\"device\":\"usb:" + quarn.portPath() + "\",\"event\":\"quarn\",\"serial\":\"" + serial +
           "\",\"where\":\"" + quarn.devnode() + "\"}\n";
}

// The quarn events of quarn-update --list --json, leaving out the outcome.
std::string QuarnEvents(const std::string& output)
{
    std::istringstream lines(output);
    std::string events, line;
    while (std::getline(lines, line))
        if (line.find("\"event\":\"quarn\"") != std::string::npos) events += line + "\n";
    return events;
}

class UsbSerialTest : public testing::Test {
protected:
    UsbTestbed m_testbed;
    CliHome m_home;
};

// The Quarn with a serial is the second in the search order, so that a --device that fell
// back to the first Quarn would write the wrong one.
TEST_F(UsbSerialTest, QuarnUpdateListsTheSerialAndWritesTheQuarnItNames)
{
    EmulatedUsbDevice without(m_testbed, QuarnWithoutSerial(5, 4));
    EmulatedUsbDevice with(m_testbed, QuarnWithSerial(6, 5, StringDescriptor(u"QRN-0042")));

    const CliRun listed = RunQuarnUpdate({"--list"}, m_home.path());
    ASSERT_TRUE(listed.succeeded()) << listed.output;
    EXPECT_EQ(listed.output, ListLine(without, "") + ListLine(with, "QRN-0042"));

    const CliRun json = RunQuarnUpdate({"--list", "--json"}, m_home.path());
    ASSERT_TRUE(json.succeeded()) << json.output;
    EXPECT_EQ(QuarnEvents(json.output), JsonLine(without, "") + JsonLine(with, "QRN-0042"));
    EXPECT_TRUE(without.controlRequests().empty()) << "a device without a serial was asked for one";

    const Bytes update = UpdateOf(1024 + 6 * 2048 + 5);
    const std::string file = m_home.file("update.bin", update);
    ASSERT_FALSE(file.empty());
    const CliRun one = RunQuarnUpdate({"--device", "QRN-0042", "--file", file, "--wait", "5"}, m_home.path());
    ASSERT_TRUE(one.succeeded()) << one.output;
    EXPECT_EQ(with.received(), WritesOf(update));
    EXPECT_TRUE(without.received().empty()) << "a Quarn that was not named was written";

    // The history names the Quarn by its id and serial, not by its device node, which
    // changes at every replug.
    const CliRun history = RunQuarnUpdate({"--history"}, m_home.path());
    ASSERT_TRUE(history.succeeded()) << history.output;
    const std::string named = "(Quarn usb:" + with.portPath() + ", serial QRN-0042; ";
    EXPECT_NE(history.output.find(named), std::string::npos) << history.output;
    EXPECT_EQ(history.output.find(with.devnode()), std::string::npos) << history.output;
    const CliRun historyJson = RunQuarnUpdate({"--history", "--json"}, m_home.path());
    ASSERT_TRUE(historyJson.succeeded()) << historyJson.output;
    EXPECT_NE(historyJson.output.find("\"quarn\":\"usb:" + with.portPath() + "\""), std::string::npos)
        << historyJson.output;
    EXPECT_NE(historyJson.output.find("\"serial\":\"QRN-0042\""), std::string::npos) << historyJson.output;
}

// What a device's serial string may hold, and what the user is shown of it. A serial is
// listed only as the device spells it, as one word that is shown as itself, so that what
// --list shows is what --device takes; anything else lists the Quarn with no serial (by
// its id alone) and never hides it.
struct SerialCase {
    const char* name;
    std::optional<Bytes> serial;     // string 3; nullopt: the device stalls it
    std::optional<Bytes> languages;  // string 0; nullopt: the device stalls it
    std::string shown;               // the serial listed (UTF-8); empty: none
};

void PrintTo(const SerialCase& c, std::ostream* out)
{
    *out << c.name;
}

Bytes Raw(std::initializer_list<std::uint8_t> bytes)
{
    return Bytes(bytes);
}

std::string Longest()
{
    std::string serial;
    for (int i = 0; i < 126; ++i) serial += static_cast<char>('A' + i % 26);
    return serial;
}

std::u16string Utf16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

class OddSerialTest : public UsbSerialTest, public testing::WithParamInterface<SerialCase> {};

TEST_P(OddSerialTest, IsListedAsOneWordShownAsItselfOrNotAtAll)
{
    const SerialCase& c = GetParam();
    EmulatedUsbDevice quarn(m_testbed, QuarnWithSerial(5, 4, c.serial, c.languages));
    EmulatedUsbDevice other(m_testbed, QuarnWithoutSerial(6, 5));

    const CliRun listed = RunQuarnUpdate({"--list"}, m_home.path());
    ASSERT_TRUE(listed.succeeded()) << listed.output;
    EXPECT_EQ(listed.output, ListLine(quarn, c.shown) + ListLine(other, ""));
    const CliRun json = RunQuarnUpdate({"--list", "--json"}, m_home.path());
    ASSERT_TRUE(json.succeeded()) << json.output;
    EXPECT_EQ(QuarnEvents(json.output), JsonLine(quarn, c.shown) + JsonLine(other, ""));
    if (c.shown.empty()) return;

    // What is listed names the Quarn on the command line.
    const Bytes update = UpdateOf(1024 + 2048 + 3);
    const std::string file = m_home.file("update.bin", update);
    ASSERT_FALSE(file.empty());
    const CliRun named = RunQuarnUpdate({"--device", c.shown, "--file", file, "--wait", "5"}, m_home.path());
    ASSERT_TRUE(named.succeeded()) << named.output;
    EXPECT_EQ(quarn.received(), WritesOf(update));
    EXPECT_TRUE(other.received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Strings, OddSerialTest,
    testing::Values(
        SerialCase{"Plain", StringDescriptor(u"QRN-0042"), LanguageIds({kEnglish}), "QRN-0042"},
        // Asked for in English, a device that has its strings in German only stalls.
        SerialCase{"InTheDevicesOnlyLanguage", StringDescriptor(u"QRN-0042"), LanguageIds({kGerman}), "QRN-0042"},
        SerialCase{"InTheFirstOfItsLanguages", StringDescriptor(u"QRN-0042"), LanguageIds({kGerman, kEnglish}),
                   "QRN-0042"},
        // Letters of any script are the device's own, not question marks.
        SerialCase{"LettersOfOtherScripts", StringDescriptor(u"QRN-Äß-東京"), LanguageIds({kEnglish}), "QRN-Äß-東京"},
        SerialCase{"BeyondTheBasicPlane", StringDescriptor(u"QRN-\U0001D49C"), LanguageIds({kEnglish}),
                   "QRN-\U0001D49C"},
        SerialCase{"LongestThereIs", StringDescriptor(Utf16(Longest())), LanguageIds({kEnglish}), Longest()},
        // Only the bytes the descriptor says are its own.
        SerialCase{"MoreSentThanTheDescriptorHolds", Raw({6, 3, 'Q', 0, 'R', 0, 'X', 0, 'Y', 0}),
                   LanguageIds({kEnglish}), "QR"},
        SerialCase{"Space", StringDescriptor(u"QRN 0042"), LanguageIds({kEnglish}), ""},
        SerialCase{"NoBreakSpace", StringDescriptor(u"QRN\u00A00042"), LanguageIds({kEnglish}), ""},
        SerialCase{"Tab", StringDescriptor(u"QRN\t0042"), LanguageIds({kEnglish}), ""},
        SerialCase{"EscapeSequence", StringDescriptor(u"QRN\x1b[2J0042"), LanguageIds({kEnglish}), ""},
        SerialCase{"C1Control", StringDescriptor(u"QRN\u009b2J"), LanguageIds({kEnglish}), ""},
        SerialCase{"BidirectionalOverride", StringDescriptor(u"QRN-\u202E2400"), LanguageIds({kEnglish}), ""},
        SerialCase{"NulInside", StringDescriptor(std::u16string(u"QRN\0-42", 7)), LanguageIds({kEnglish}), ""},
        SerialCase{"LoneSurrogate", StringDescriptor(u"QRN-\xD835"), LanguageIds({kEnglish}), ""},
        SerialCase{"Empty", StringDescriptor(u""), LanguageIds({kEnglish}), ""},
        SerialCase{"Stalled", std::nullopt, LanguageIds({kEnglish}), ""},
        SerialCase{"LanguagesStalled", StringDescriptor(u"QRN-0042"), std::nullopt, ""},
        SerialCase{"NoLanguage", StringDescriptor(u"QRN-0042"), LanguageIds({}), ""},
        // Malformed: a length that is odd, cut short of what it claims, or no length at all;
        // a descriptor of another type.
        SerialCase{"OddLength", Raw({7, 3, 'Q', 0, 'R', 0, 'N'}), LanguageIds({kEnglish}), ""},
        SerialCase{"CutShort", Raw({18, 3, 'Q', 0, 'R', 0, 'N', 0}), LanguageIds({kEnglish}), ""},
        SerialCase{"OnlyALength", Raw({2}), LanguageIds({kEnglish}), ""},
        SerialCase{"ZeroLength", Raw({0, 3, 'Q', 0}), LanguageIds({kEnglish}), ""},
        SerialCase{"NotAStringDescriptor", Raw({10, 1, 'Q', 0, 'R', 0, 'N', 0, '4', 0}), LanguageIds({kEnglish}), ""}),
    [](const testing::TestParamInfo<SerialCase>& info) { return std::string(info.param.name); });

// The window searches once a second: the serial costs a Quarn its control transfers at the
// first search after it is plugged in, and never again until it is plugged in anew, also
// when the read failed (a stall, or a device that does not answer and costs a time-out).
TEST_F(UsbSerialTest, TheSerialIsReadOncePerPluggingIn)
{
    auto plain = std::make_unique<EmulatedUsbDevice>(m_testbed, QuarnWithSerial(5, 4, StringDescriptor(u"QRN-0042")));
    EmulatedUsbDevice stalls(m_testbed, QuarnWithSerial(6, 5, std::nullopt));
    EmulatedUsbDevice::Description hung = QuarnWithSerial(7, 6, StringDescriptor(u"QRN-0043"));
    hung.controlUnanswered = true;
    EmulatedUsbDevice hangs(m_testbed, hung);
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));

    const std::vector<PresentQuarn> first = bus.presentQuarns();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].serial, "QRN-0042");
    EXPECT_EQ(first[1].serial, "");
    EXPECT_EQ(first[2].serial, "") << "the device that never answered";
    // The languages, then the serial; the one that hangs is asked for its languages only.
    EXPECT_EQ(plain->controlRequests().size(), 2u);
    EXPECT_EQ(stalls.controlRequests().size(), 2u);
    EXPECT_EQ(hangs.controlRequests().size(), 1u);

    // No search after the first asks a device anything (the counts below), so none waits
    // on the one that hangs.
    for (int search = 1; search <= 5; ++search) {
        SCOPED_TRACE(search);
        EXPECT_TRUE(IsDevicePresent(bus));
        const std::vector<PresentQuarn> again = bus.presentQuarns();
        ASSERT_EQ(again.size(), 3u);
        EXPECT_EQ(again[0].serial, "QRN-0042");
    }
    EXPECT_EQ(plain->controlRequests().size(), 2u);
    EXPECT_EQ(stalls.controlRequests().size(), 2u);
    EXPECT_EQ(hangs.controlRequests().size(), 1u);

    // Another Quarn plugged into the same port: the same id, its own serial.
    plain->unplug();
    EmulatedUsbDevice replugged(m_testbed, QuarnWithSerial(8, 4, StringDescriptor(u"QRN-0044")));
    std::vector<PresentQuarn> now;
    const auto deadline = Clock::now() + 3s;
    while (Clock::now() < deadline) {
        now = bus.presentQuarns();
        if (!now.empty() && now[0].where == replugged.devnode()) break;
        std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0].id.text(), "usb:1-1.4");
    EXPECT_EQ(now[0].where, replugged.devnode());
    EXPECT_EQ(now[0].serial, "QRN-0044");
    EXPECT_EQ(replugged.controlRequests().size(), 2u);
}

}  // namespace
