#include "win32/sleep_inhibitor_win32.h"

#include <windows.h>

Win32SleepInhibitor::~Win32SleepInhibitor()
{
    release();
}

void Win32SleepInhibitor::hold() noexcept
{
    if (m_held) return;
    // A result of 0 means the call failed; the update goes on without the request.
    m_held = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) != 0;
}

void Win32SleepInhibitor::release() noexcept
{
    if (!m_held) return;
    SetThreadExecutionState(ES_CONTINUOUS);
    m_held = false;
}
