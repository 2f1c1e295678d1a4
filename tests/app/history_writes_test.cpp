// The writes a history shows: a begun record stands for its write until the record of how
// that write ended replaces it, and shows as a failed write when none ever does; damaged
// lines are named and left out, never taking the good records with them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/history_writes.h"
#include "core/texts.h"

namespace {

// The two runs have to differ, because the reader pairs a begun record with its ending by run.
// Both are 32 characters without capitals, as a shorter run or one in capitals would make the line
// damaged.
constexpr char kRunA[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
constexpr char kRunB[] = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";

// One record's line, without its line end.
std::string Record(const char* time, const char* result, const char* quarn, const char* run)
{
    HistoryEntry entry;
    entry.time = time;
    entry.result = result;
    // The result is wrapped in a std::string so that == compares the characters; between two char
    // pointers it would compare addresses. A begun record falls through to the empty text, so any
    // text shown for it later has to come from the reader.
    entry.text = std::string(result) == "updated"  ? "Quarn successfully updated!"
                 : std::string(result) == "failed" ? "Update failed: the Quarn was disconnected."
                                                   : "";
    entry.quarn = quarn;
    entry.size = 4096;
    // A begun record carries no digest; the others get 64 characters, the length of a SHA-256 in
    // hex.
    entry.sha256 = std::string(result) == kHistoryBegun ? "" : std::string(64, 'c');
    entry.source = "server";
    entry.from = "localhost:8080";
    entry.run = run;
    std::string line = FormatHistoryLine(entry);
    // FormatHistoryLine ends its line with a line end, while ReadHistoryWrites is given lines
    // without one. Left in, it would become part of the last field.
    line.pop_back();
    return line;
}

// What is compared for each write. When finished is false, the write's text is checked as well.
struct Shown {
    std::string time;
    std::string quarn;
    std::string result;
    bool finished;
};

TEST(HistoryWrites, EachWriteIsShownOnceWithHowItEnded)
{
    // An unfinished write has to show this text, which cannot come from its begun record, whose
    // text is empty.
    const std::string cutShort(texts::UpdateFailureText(UpdateResult::WriterEnded));
    const struct {
        const char* name;
        std::vector<std::string> lines;
        // Writes are expected in the order of the records that stand for them: with A begun, B
        // begun, B failed, A updated, B is shown before A. A write that never ended keeps the
        // place and time of its begun record.
        std::vector<Shown> shown;
        // Places count from 1 and include empty lines, which are not damage themselves: of five
        // lines with garbage second, an empty one third and a cut one fourth, 2 and 4 are named. A
        // glued line is both named here and shown as a write. Cut at 40 characters, the first
        // record stops at "Quarn succe" and the next time follows directly. Cut inside its time,
        // the glued line still has eleven fields, so counting fields would not reveal it.
        std::vector<std::size_t> damaged;
    } cases[] = {
        {"a write that ended replaces its begun record",
         {Record("2026-12-16T17:00:00Z", kHistoryBegun, "quarn-1", kRunA),
          Record("2026-12-16T17:03:12Z", "updated", "quarn-1", kRunA)},
         {{"2026-12-16T17:03:12Z", "quarn-1", "updated", true}},
         {}},
        {"a writer killed midway: only its begun record, shown as a failed write when it began",
         {Record("2026-12-16T17:00:00Z", kHistoryBegun, "quarn-1", kRunA)},
         {{"2026-12-16T17:00:00Z", "quarn-1", "failed", false}},
         {}},
        {"two writes at once, in the order they ended",
         {Record("2026-12-16T17:00:00Z", kHistoryBegun, "quarn-1", kRunA),
          Record("2026-12-16T17:00:01Z", kHistoryBegun, "quarn-2", kRunB),
          Record("2026-12-16T17:00:05Z", "failed", "quarn-2", kRunB),
          Record("2026-12-16T17:00:09Z", "updated", "quarn-1", kRunA)},
         {{"2026-12-16T17:00:05Z", "quarn-2", "failed", true}, {"2026-12-16T17:00:09Z", "quarn-1", "updated", true}},
         {}},
        {"one of two writes cut short",
         {Record("2026-12-16T17:00:00Z", kHistoryBegun, "quarn-1", kRunA),
          Record("2026-12-16T17:00:01Z", kHistoryBegun, "quarn-2", kRunB),
          Record("2026-12-16T17:00:09Z", "updated", "quarn-2", kRunB)},
         {{"2026-12-16T17:00:00Z", "quarn-1", "failed", false}, {"2026-12-16T17:00:09Z", "quarn-2", "updated", true}},
         {}},
        {"records without runs, as older writers and other writers keep them, stand alone",
         {Record("2026-12-16T17:00:00Z", "updated", "quarn-1", ""),
          Record("2026-12-16T17:00:05Z", "failed", "quarn-1", "")},
         {{"2026-12-16T17:00:00Z", "quarn-1", "updated", true}, {"2026-12-16T17:00:05Z", "quarn-1", "failed", true}},
         {}},
        {"a line left unfinished by a full disk, with the next record glued to it",
         {Record("2026-12-16T17:00:00Z", "updated", "quarn-1", "").substr(0, 40) +
          Record("2026-12-16T17:05:00Z", "updated", "quarn-2", "")},
         {{"2026-12-16T17:05:00Z", "quarn-2", "updated", true}},
         {1}},
        {"the unfinished line cut inside its time",
         {std::string("2026-12-1") + Record("2026-12-16T17:05:00Z", "updated", "quarn-2", "")},
         {{"2026-12-16T17:05:00Z", "quarn-2", "updated", true}},
         {1}},
        {"damaged lines among good ones are named by their place in the file",
         {Record("2026-12-16T17:00:00Z", "updated", "quarn-1", ""), "garbage without fields", "",
          Record("2026-12-16T17:00:00Z", "updated", "quarn-1", "").substr(0, 60),
          Record("2026-12-16T17:09:00Z", "failed", "quarn-3", "")},
         {{"2026-12-16T17:00:00Z", "quarn-1", "updated", true}, {"2026-12-16T17:09:00Z", "quarn-3", "failed", true}},
         {2, 4}},
        {"empty lines are no damage",
         {"", "", Record("2026-12-16T17:00:00Z", "updated", "quarn-1", ""), ""},
         {{"2026-12-16T17:00:00Z", "quarn-1", "updated", true}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryWrites read = ReadHistoryWrites(c.lines);
        EXPECT_EQ(read.damagedLines, c.damaged);
        // The loop below indexes read.writes by the expected count, so a differing size has to
        // stop the test here.
        ASSERT_EQ(read.writes.size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            const HistoryWrite& write = read.writes[i];
            EXPECT_EQ(write.entry.time, c.shown[i].time) << i;
            EXPECT_EQ(write.entry.quarn, c.shown[i].quarn) << i;
            EXPECT_EQ(write.entry.result, c.shown[i].result) << i;
            EXPECT_EQ(write.finished, c.shown[i].finished) << i;
            if (!write.finished) EXPECT_EQ(write.entry.text, cutShort) << i;
        }
    }
}

}  // namespace
