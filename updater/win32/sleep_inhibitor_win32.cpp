#include "win32/sleep_inhibitor_win32.h"

#include <windows.h>

Win32SleepInhibitor::~Win32SleepInhibitor() { release(); }

void Win32SleepInhibitor::hold() noexcept
{
    if (held_) return;
    // A result of 0 means the call failed; the update goes on without the request.
    held_ = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
}

void Win32SleepInhibitor::release() noexcept
{
    if (!held_) return;
    SetThreadExecutionState(ES_CONTINUOUS);
    held_ = false;
}
