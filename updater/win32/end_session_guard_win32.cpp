#include "win32/end_session_guard_win32.h"

#include <utility>

namespace {

template <typename Call>
Call User32Call(const char* name)
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    return user != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

LRESULT CALLBACK GuardProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The guard lives only as long as the write: every query while it lives is refused.
    if (message == WM_QUERYENDSESSION) return FALSE;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

EndSessionGuard::EndSessionGuard(std::wstring reason) : m_reason(std::move(reason))
{
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_ready == nullptr) return;
    m_thread = CreateThread(nullptr, 0, &EndSessionGuard::Run, this, 0, &m_threadId);
    if (m_thread != nullptr) WaitForSingleObject(m_ready, INFINITE);
}

EndSessionGuard::~EndSessionGuard()
{
    if (m_thread != nullptr) {
        PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    if (m_ready != nullptr) CloseHandle(m_ready);
}

DWORD WINAPI EndSessionGuard::Run(void* parameter)
{
    auto* self = static_cast<EndSessionGuard*>(parameter);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &GuardProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kEndSessionGuardClass;
    RegisterClassW(&windowClass);
    // Top-level (not a message-only window, which the session's end is not asked of) and
    // never shown.
    const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, kEndSessionGuardClass, L"Quarn Writer", WS_POPUP, 0, 0, 0, 0,
                                        nullptr, nullptr, windowClass.hInstance, nullptr);
    using CreateReason = BOOL(WINAPI*)(HWND, LPCWSTR);
    using DestroyReason = BOOL(WINAPI*)(HWND);
    if (window != nullptr) {
        if (const auto create = User32Call<CreateReason>("ShutdownBlockReasonCreate"))
            create(window, self->m_reason.c_str());
    }
    self->m_window = window;
    // The queue exists (CreateWindowExW made it): the owner's WM_QUIT cannot be lost.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    SetEvent(self->m_ready);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    if (window != nullptr) {
        if (const auto destroy = User32Call<DestroyReason>("ShutdownBlockReasonDestroy")) destroy(window);
        DestroyWindow(window);
    }
    return 0;
}
