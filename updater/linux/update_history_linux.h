#pragma once

#include <string>
#include <vector>

#include "app/update_history.h"

// The update history's file: $XDG_STATE_HOME/quarn-updater/history, by default
// ~/.local/state/quarn-updater/history (the home folder from the user database when HOME
// is not set).
std::string UpdateHistoryPath();

// Why a history could not be kept, in the system's words: where, and the reason.
struct HistoryProblem {
    std::string path;
    std::string reason;
};

// Appends the entry's line to the history, making its folders (for this user alone) where
// they are missing. One write of the whole line, so that two writers never interleave.
// Returns the problem, or an empty path when the line was written.
HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry);

// The history's lines, oldest first; none when there is no history yet. `problem` is set
// when the file exists but cannot be read.
std::vector<std::string> ReadUpdateHistory(HistoryProblem& problem);
