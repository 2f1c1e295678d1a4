#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a fuzz target: a broken one names itself and its line, so that the crash
// file the fuzzer keeps explains itself.
#define Check(condition) CheckAt(condition, #condition, __LINE__)

inline void CheckAt(bool condition, const char* text, int line)
{
    if (condition) return;
    std::fprintf(stderr, "invariant broken at line %d: %s\n", line, text);
    std::abort();
}
