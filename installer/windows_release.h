#pragma once

#include "version_query.h"

// The installer's classification of the running Windows. The numbers are part of the
// contract: the driver setup table is keyed by them.
enum class WindowsRelease : int {
    Win32s = 0,        // not of the NT family, major version below 4
    OtherNt = 1,       // NT family that the table does not know, or no version record
    Other9x = 2,       // not NT: 4.0, another major version, or no version record
    Windows98 = 3,     // not NT, 4.10
    WindowsMe = 4,     // not NT, 4.90
    WindowsNt4 = 5,    // NT 4.x
    Windows2000 = 6,   // NT 5.0
    WindowsXp = 7,     // NT 5.1
    VistaX86 = 8,      // NT 6.0, not under WOW64
    VistaX64 = 9,      // NT 6.0, under WOW64
    Windows7X86 = 10,  // NT 6.1, not under WOW64
    Windows7X64 = 11,  // NT 6.1, under WOW64
};

// Classifies the running Windows from the version queries. Asks whether the system is
// 64-bit only for NT 6.0 and 6.1, the only releases with separate 64-bit drivers.
WindowsRelease GetWindowsRelease(VersionQuery& query);

// Non-zero when the system is 64-bit, as the platform's WOW64 query reports it; 0 when
// that query is missing or leaves its flag clear.
int Is64BitWindows(VersionQuery& query);
