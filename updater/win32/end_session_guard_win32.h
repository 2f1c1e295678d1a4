#pragma once

#include <windows.h>

#include <string>

// Holds off logout, restart and shutdown for as long as it lives, in a process that has
// no window of its own to be asked by (the writer): a hidden top-level window, on a thread
// of its own that answers at once, says "no" to WM_QUERYENDSESSION and gives Windows the
// reason (ShutdownBlockReasonCreate, from Vista on; on XP the refusal alone).
class EndSessionGuard {
public:
    explicit EndSessionGuard(std::wstring reason);
    ~EndSessionGuard();
    EndSessionGuard(const EndSessionGuard&) = delete;
    EndSessionGuard& operator=(const EndSessionGuard&) = delete;

    // The hidden window Windows asks; null when it could not be made.
    HWND window() const { return m_window; }

private:
    static DWORD WINAPI Run(void* self);

    std::wstring m_reason;
    HANDLE m_ready = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
};

// The window class of the guard's window, so that it can be found (by tests too).
inline constexpr wchar_t kEndSessionGuardClass[] = L"QuarnWriterEndSessionGuard";
