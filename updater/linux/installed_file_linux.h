#pragma once

#include <string>

// A file installed with the programs, found from the running program's own folder:
// `relative` to that folder when it is there with `accessMode` (access(2)); else, when
// `built` is not empty and there, where the build made it (for the tests' programs, which
// live elsewhere in the build tree); else the installed path, for the caller to report.
std::string InstalledFilePath(const char* relative, const std::string& built, int accessMode);
