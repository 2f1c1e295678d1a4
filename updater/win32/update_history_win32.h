#pragma once

#include <optional>
#include <string>

#include "app/update_history.h"

// The update history on Windows: one line a write, as on Linux (FormatHistoryLine), in
// %LOCALAPPDATA%\Quarn Technology\QuarnUpdater\history.txt (the user's local application
// data folder as the shell names it, which on Windows XP is "Local Settings\Application
// Data" in the user's profile). Kept by the writer process, read by the window at start.
std::string UpdateHistoryPath();

// Why the history could not be kept, in the system's words: where, and the reason.
struct HistoryProblem {
    std::string path;
    std::string reason;
};

// Appends the entry's line, making the history's folders where they are missing. One
// write of the whole line, so that two writers never interleave. Returns the problem, or
// an empty path when the line was written.
HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry);

// The newest entry of the history; nullopt when there is none or it cannot be read.
std::optional<HistoryEntry> LastHistoryEntry();
