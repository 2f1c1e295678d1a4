// The update history's lines: whatever a path or a text holds, each entry stays one line
// and reads back as it was written; a line that is not an entry is refused, not guessed.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/update_history.h"

namespace {

// Builds a failed entry around the three fields whose content the cases vary. The signature,
// serial and run keep their defaults until a case sets them.
HistoryEntry Entry(std::string quarn, std::string from, std::string text)
{
    HistoryEntry entry;
    entry.time = "2026-12-16T17:03:12Z";
    entry.result = "failed";
    entry.text = std::move(text);
    entry.quarn = std::move(quarn);
    // The largest 32-bit unsigned value, which would not survive a reader that goes through a
    // signed 32-bit number.
    entry.size = 4294967295u;
    entry.sha256 = std::string(64, 'a');
    entry.source = "file";
    entry.from = std::move(from);
    entry.frontEndPresent = false;
    return entry;
}

TEST(UpdateHistory, EveryEntryIsOneLineAndReadsBackAsWritten)
{
    const struct {
        const char* name;
        HistoryEntry entry;
    } cases[] = {
        {"plain", Entry("/tmp/quarns/quarn-1", "/home/me/update.bin", "Quarn successfully updated!")},
        {"signature checked",
         [] {
             HistoryEntry entry = Entry("q", "f", "t");
             entry.signature = kHistorySignatureChecked;
             return entry;
         }()},
        {"a serial",
         [] {
             HistoryEntry entry = Entry("usb:1-1.4", "f", "t");
             entry.serial = "QX-0042";
             return entry;
         }()},
        {"tabs and line ends in a path", Entry("/tmp/q\tq", "/home/me/a\nb\r\n.bin", "text")},
        {"backslashes, also before t and n", Entry("\\\\?\\usb#vid", "C:\\new\\table.bin\\", "\\t is not a tab")},
        {"empty fields", Entry("", "", "")},
        {"a begun record with its run",
         [] {
             HistoryEntry entry = Entry("usb:1-1.4", "f", "");
             entry.result = kHistoryBegun;
             entry.sha256.clear();
             entry.run = "0123456789abcdef0123456789abcdef";
             return entry;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string line = FormatHistoryLine(c.entry);
        ASSERT_EQ(line.back(), '\n');
        // The parser takes a line without its line end. The view points into line, which therefore
        // has to outlive it.
        const std::string_view body(line.data(), line.size() - 1);
        // The line end just cut off has to be the only one, or a reader going line by line would
        // see one entry as two.
        EXPECT_EQ(body.find('\n'), std::string_view::npos);
        EXPECT_EQ(body.find('\r'), std::string_view::npos);
        const std::optional<HistoryEntry> read = ParseHistoryLine(body);
        // Has to stop the test on failure, since the checks below dereference the optional.
        ASSERT_TRUE(read.has_value());
        // Fields are compared one by one, so a field added to HistoryEntry needs its own check
        // here, or its loss would go unnoticed.
        EXPECT_EQ(read->time, c.entry.time);
        EXPECT_EQ(read->result, c.entry.result);
        EXPECT_EQ(read->text, c.entry.text);
        EXPECT_EQ(read->quarn, c.entry.quarn);
        EXPECT_EQ(read->size, c.entry.size);
        EXPECT_EQ(read->sha256, c.entry.sha256);
        EXPECT_EQ(read->source, c.entry.source);
        EXPECT_EQ(read->from, c.entry.from);
        EXPECT_EQ(read->frontEndPresent, c.entry.frontEndPresent);
        EXPECT_EQ(read->signature, c.entry.signature);
        EXPECT_EQ(read->serial, c.entry.serial);
        EXPECT_EQ(read->run, c.entry.run);
    }
}

// A caller that sets only the fields that existed before runs (as another writer of the
// same history may) writes the eleven fields it always did; a run is a twelfth.
TEST(UpdateHistory, ARunIsATwelfthFieldAndAnEntryWithoutOneKeepsItsElevenFields)
{
    HistoryEntry entry = Entry("usb:1-1", "f", "t");
    entry.serial = "QX-0042";
    const std::string without = FormatHistoryLine(entry);
    // Ten tabs separate eleven fields. Tabs inside a field are escaped and would not add to the
    // count.
    EXPECT_EQ(std::count(without.begin(), without.end(), '\t'), 10) << without;
    EXPECT_EQ(without.substr(without.rfind('\t') + 1), "QX-0042\n");
    entry.run = "ffffffffffffffffffffffffffffffff";
    const std::string with = FormatHistoryLine(entry);
    // Takes the line end off the shorter line, then adds a tab, the run and a new line end.
    // Everything before the run has to stay the same to the byte.
    EXPECT_EQ(with, without.substr(0, without.size() - 1) + "\tffffffffffffffffffffffffffffffff\n");
}

TEST(UpdateHistory, TheSerialIsTheLastFieldAndOlderLinesReadWithoutOneOrASignature)
{
    // Both states are written out and read back, so the default cannot hide a signature that was
    // lost.
    for (const char* signature : {kHistorySignatureChecked, kHistorySignatureNone}) {
        HistoryEntry entry = Entry("usb:1-1", "f", "t");
        entry.signature = signature;
        entry.serial = "QX-0042";
        const std::string line = FormatHistoryLine(entry);
        EXPECT_EQ(line.substr(line.rfind('\t') + 1), "QX-0042\n");
        const std::optional<HistoryEntry> read = ParseHistoryLine(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->signature, signature);
        EXPECT_EQ(read->serial, "QX-0042");
    }
    // A line as written before the serial field existed: ten fields, the Quarn named by
    // the path it was reached through.
    const std::optional<HistoryEntry> withoutSerial = ParseHistoryLine(
        "2026-12-16T17:03:12Z\tupdated\tQuarn successfully updated!\t/dev/bus/usb/001/007\t1\th\tserver\tf\tgone\t"
        "checked");
    ASSERT_TRUE(withoutSerial.has_value());
    EXPECT_EQ(withoutSerial->quarn, "/dev/bus/usb/001/007");
    // With ten fields the signature is the last one and is still read; only the serial is left
    // empty.
    EXPECT_EQ(withoutSerial->signature, kHistorySignatureChecked);
    EXPECT_EQ(withoutSerial->serial, "");
    // One written before the signature field existed: nine fields.
    const std::optional<HistoryEntry> older =
        ParseHistoryLine("2026-12-16T17:03:12Z\tupdated\tQuarn successfully updated!\tq\t1\th\tserver\tf\tgone");
    ASSERT_TRUE(older.has_value());
    // A missing signature field must read as no signature, never as a checked one.
    EXPECT_EQ(older->signature, kHistorySignatureNone);
    EXPECT_EQ(older->serial, "");
    // The ninth field, "gone", is what makes the front end absent.
    EXPECT_FALSE(older->frontEndPresent);
}

TEST(UpdateHistory, ALineThatIsNoEntryIsRefused)
{
    // The line that several cases below extend. It is shown to be accepted first, so that their
    // refusal can only come from what they add.
    const std::string whole = FormatHistoryLine(Entry("q", "f", "t"));
    const std::string good(whole.data(), whole.size() - 1);
    ASSERT_TRUE(ParseHistoryLine(good).has_value());
    const struct {
        const char* name;
        // Lines that start with "t" are spelled out by hand, most with the nine fields of the
        // oldest accepted form. Lines built on good already have eleven fields, so what they add
        // lands in the place of the run: "extra" is refused there because it is no run, and an
        // empty run is refused too, as an entry without one leaves the field out. The same holds
        // for the signature: nine fields are fine, but a tenth that is empty is not.
        std::string line;
    } cases[] = {
        {"empty", ""},
        {"one field fewer than a line from before the signature field", "t\tupdated\tx\tq\t1\th\tserver\tf"},
        {"one field too many", good + "\textra"},
        {"a size that is no number", "t\tupdated\tx\tq\t12a\th\tserver\tf\tpresent"},
        {"a negative size", "t\tupdated\tx\tq\t-1\th\tserver\tf\tpresent"},
        {"an unknown front-end state", "t\tupdated\tx\tq\t1\th\tserver\tf\tmaybe"},
        {"an unknown signature state", "t\tupdated\tx\tq\t1\th\tserver\tf\tpresent\tsigned"},
        {"an empty signature state", "t\tupdated\tx\tq\t1\th\tserver\tf\tpresent\t"},
        {"an escape that is none", "t\tupdated\tx\\q\tq\t1\th\tserver\tf\tpresent"},
        {"a backslash at the end of a field", "t\tupdated\tx\\\tq\t1\th\tserver\tf\tpresent"},
        {"a run that is too short", good + "\t0123456789abcdef"},
        {"a run in capitals", good + "\t0123456789ABCDEF0123456789ABCDEF"},
        {"an empty run", good + "\t"},
        {"a field after the run", good + "\t0123456789abcdef0123456789abcdef\tx"},
    };
    // EXPECT rather than ASSERT, so one line wrongly accepted does not keep the remaining cases
    // from being checked.
    for (const auto& c : cases) EXPECT_FALSE(ParseHistoryLine(c.line).has_value()) << c.name;
}

}  // namespace
