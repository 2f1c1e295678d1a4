#pragma once

// What setup.exe ends with, so that a script that runs it can tell what it did.
enum class SetupExitStatus : int {
    // The driver setup program for this Windows was started (not waited for).
    Started = 0,
    // There is one for this Windows, but it could not be started: missing beside setup.exe,
    // or refused by the system.
    CouldNotStart = 1,
    // This Windows gets no driver setup program: nothing was started.
    NoDriverForThisWindows = 2,
};
