#pragma once

#include <algorithm>
#include <string>
#include <vector>

// One sequence of what the HTTP layer was asked and what the window was told, so that
// tests can check the order between the two.
struct EventLog {
    std::vector<std::string> entries;

    void add(std::string entry) { entries.push_back(std::move(entry)); }

    long count(const std::string& entry) const { return std::count(entries.begin(), entries.end(), entry); }

    // Index of the first entry that starts with `prefix`, or -1.
    long indexOf(const std::string& prefix) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].rfind(prefix, 0) == 0) return static_cast<long>(i);
        return -1;
    }

    // Only what the window saw: notifications and messages.
    std::vector<std::string> windowSide() const
    {
        std::vector<std::string> seen;
        for (const auto& e : entries)
            if (e.rfind("BEGIN", 0) == 0 || e.rfind("PROGRESS", 0) == 0 || e.rfind("COMPLETE", 0) == 0 ||
                e.rfind("MESSAGE", 0) == 0)
                seen.push_back(e);
        return seen;
    }
};
