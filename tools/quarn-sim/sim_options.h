#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How one simulated Quarn behaves, as given on the command line.
struct SimOptions {
    std::string dir;                 // where the interface appears
    std::string id;                  // the interface is <dir>/quarn-<id>
    std::string recordFile;          // empty: record nothing
    std::uint32_t failFirst = 0;     // attempts of each write refused before one is taken
    bool failAlways = false;         // every write refused
    std::uint32_t shortCount = 0;    // each taken write is answered this many bytes short
    std::uint32_t shortEvery = 0;    // 0: every write is short; else only every shortEvery-th
    bool refuseInterface = false;    // the interface does not open
    bool refusePipe = false;         // the pipe does not open
    std::uint32_t vanishAfter = 0;   // 0: never; else disappear after taking this many writes
    bool stall = false;              // the pipe opens but no write is ever answered
    std::uint32_t busyMs = 0;        // 0: never busy; else hold off a write this long before answering it
    std::uint32_t busyEvery = 0;     // 0: only the first write is held off; else every busyEvery-th
    std::uint32_t writeDelayUs = 0;  // each taken write is answered this much later
    bool help = false;
};

// The options, or nullopt with `error` set to a line for the user.
std::optional<SimOptions> ParseSimOptions(const std::vector<std::string>& args, std::string& error);

std::string SimUsage();
