#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One write into a Quarn, as the update history keeps it: one line each, newest last, in
// the order the writes ended.
struct HistoryEntry {
    std::string time;             // when the write ended, UTC: 2026-12-16T17:03:12Z
    std::string result;           // "updated", or "failed"
    std::string text;             // what the window said of it (English)
    std::string quarn;            // which Quarn: its id, which stays the same across replugs
                                  // (lines written before ids were kept hold the path it was
                                  // reached through)
    std::uint64_t size = 0;       // of the update, in bytes
    std::string sha256;           // of the update, 64 lowercase hexadecimal digits
    std::string source;           // "server" or "file"
    std::string from;             // the update server setting, or the update file's path
    bool frontEndPresent = true;  // false: the window or terminal had gone before the write ended
    // "checked": its signature verified with the maker's key (UpdateKey); "none": no key
    // was set, as in the lines written before this field existed.
    std::string signature = "none";
    std::string serial;  // the Quarn's serial; empty when it has none, as in older lines
    // Pairs a write's "begun" record with the record of how it ended: kHistoryRunDigits
    // lowercase hexadecimal digits, the same in both. Empty for a record that stands
    // alone (as every line before begun records existed); its line then has no such field.
    std::string run;
};

// The result of the record a writer appends before the first byte goes to the Quarn: a
// write whose record of how it ended never follows was cut short (its writer killed, the
// power gone) and may have left the Quarn unusable.
inline constexpr char kHistoryBegun[] = "begun";
inline constexpr std::size_t kHistoryRunDigits = 32;

inline constexpr char kHistorySignatureChecked[] = "checked";
inline constexpr char kHistorySignatureNone[] = "none";

// The entry as one line of tab-separated fields, with "\n" at its end. A tab, a line end
// or a backslash inside a field is written as \t, \n, \r or \\, so that every entry stays
// one line whatever a path or a text holds. The run, when set, is the twelfth field; an
// entry without one is the eleven fields it always was.
std::string FormatHistoryLine(const HistoryEntry& entry);

// The entry a line holds (without its line end); nullopt for a line that is not one. A
// line written before the signature field existed reads as one with "none", one written
// before the serial field as one without a serial, and one without a run as a record that
// stands alone.
std::optional<HistoryEntry> ParseHistoryLine(std::string_view line);
