#include "app/history_writes.h"

#include <optional>
#include <set>
#include <string_view>

#include "core/texts.h"

namespace {

// Where a record can begin: its time, 2026-12-16T17:03:12Z, and the tab after it.
bool RecordBeginsAt(std::string_view line, std::size_t at)
{
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ\t";
    if (line.size() - at < kShape.size()) return false;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const char c = line[at + i];
        if (kShape[i] == 'd' ? (c < '0' || c > '9') : c != kShape[i]) return false;
    }
    return true;
}

// The whole record a damaged line ends in, when a line that was left unfinished had the
// next record appended to it.
std::optional<HistoryEntry> RecordAfterDamage(std::string_view line)
{
    for (std::size_t at = 1; at < line.size(); ++at)
        if (RecordBeginsAt(line, at))
            if (std::optional<HistoryEntry> entry = ParseHistoryLine(line.substr(at))) return entry;
    return std::nullopt;
}

}  // namespace

HistoryWrites ReadHistoryWrites(const std::vector<std::string>& lines)
{
    HistoryWrites read;
    std::vector<HistoryEntry> records;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        const std::string& line = lines[number - 1];
        if (line.empty()) continue;
        // A record's time has its one shape: a line that begins otherwise is the rest of an
        // unfinished one, whatever its fields.
        std::optional<HistoryEntry> entry = RecordBeginsAt(line, 0) ? ParseHistoryLine(line) : std::nullopt;
        if (!entry) {
            read.damagedLines.push_back(number);
            entry = RecordAfterDamage(line);
        }
        if (entry) records.push_back(std::move(*entry));
    }

    std::set<std::string> ended;
    for (const HistoryEntry& record : records)
        if (!record.run.empty() && record.result != kHistoryBegun) ended.insert(record.run);
    for (HistoryEntry& record : records) {
        if (record.result != kHistoryBegun) {
            read.writes.push_back({std::move(record), true});
            continue;
        }
        if (ended.count(record.run) != 0) continue;
        record.result = "failed";
        record.text = std::string(texts::UpdateFailureText(UpdateResult::WriterEnded));
        read.writes.push_back({std::move(record), false});
    }
    return read;
}
