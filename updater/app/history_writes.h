#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/update_history.h"

// One write as the history's reader shows it.
struct HistoryWrite {
    HistoryEntry entry;
    // False for a write whose writer recorded that it began and never how it ended (it was
    // killed, or the power went): the entry then says the write failed, as it may have
    // left the Quarn unusable.
    bool finished = true;
};

struct HistoryWrites {
    std::vector<HistoryWrite> writes;  // in the order the writes ended, newest last
    // The numbers (from 1) of the lines that hold no record, or a damaged one: each left
    // out, and a whole record written after a damaged one on the same line still shown.
    std::vector<std::size_t> damagedLines;
};

// The writes the history's lines hold: each begun record replaced by the record of how its
// write ended, one that no such record follows shown as a failed write, and a record
// glued to the rest of an unfinished line (a full disk leaves one) found after it. Empty
// lines are no records and no damage.
HistoryWrites ReadHistoryWrites(const std::vector<std::string>& lines);
