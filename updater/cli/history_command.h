#pragma once

#include "cli_report.h"

// quarn-update --history: every write into a Quarn that the update history holds, newest
// last, one line each (with --json one "history" event each), then the outcome. Exit 0,
// also when there is no history yet; 1 when the history cannot be read.
int PrintUpdateHistory(CliReport& report, bool json, std::FILE* out);
