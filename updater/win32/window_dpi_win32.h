#pragma once

#include <windows.h>

// The density of the window's screen, in dots per inch: its monitor's where Windows knows
// densities per monitor (Windows 10 1607 and later), else the system's.
int WindowDpi(HWND window);
