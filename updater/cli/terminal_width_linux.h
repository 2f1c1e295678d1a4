#pragma once

#include <cstdio>

// The width in columns of the terminal that `out` writes to, as it is now (it changes
// when the window is resized); 0 when `out` is no terminal or says no width.
int TerminalColumns(std::FILE* out);
