#pragma once

#include <chrono>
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
// they are missing. One write of the whole line, so that two writers never interleave,
// starting on a line of its own even after a line left unfinished. The history is kept
// only in a folder that is this user's own and that no one else may write, and only in a
// regular file reached by its name alone (no link); it is opened without waiting (a named
// pipe in its place is refused, not waited on). Returns the problem, or an empty path when
// the line was written.
HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry);

// The same, given at most `within` to end: a history that does not answer (a hung network
// home folder) is given up, and its problem says so.
HistoryProblem AppendToUpdateHistoryWithin(const HistoryEntry& entry, std::chrono::milliseconds within);

// The history's lines, oldest first, every line kept (an empty one too, so that a line's
// number is its place in the file); none when there is no history yet. `problem` is set
// when the file exists but cannot be read, or is not to be trusted as above.
std::vector<std::string> ReadUpdateHistory(HistoryProblem& problem);
