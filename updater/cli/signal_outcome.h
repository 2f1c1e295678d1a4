#pragma once

#include <cstdio>

// quarn-update --json: the outcome of a run that the ending signal `signal` ends before any
// write began ("result":"ended", "exit" 128 + the signal's number), printed as the last
// line of `out`. Called on the signal watcher's thread just before the program ends: `out`
// is left locked, so that no line of another thread follows the outcome.
void PrintOutcomeBeforeSignal(std::FILE* out, int signal);
