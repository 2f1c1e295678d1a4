#pragma once

#include <cstdio>

#include "cli_report.h"
#include "device/device_bus.h"

// quarn-update --list: one line per Quarn attached, its id first (a single word), then
// where it is and its serial where it has one; with --json one object a line:
//   {"event":"quarn","device":ID,"where":...,"serial":...}
// None attached is said on standard error. Returns the exit status, 0.
int ListQuarns(DeviceBus& bus, CliReport& report, bool json, std::FILE* out);
