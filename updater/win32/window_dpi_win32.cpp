#include "win32/window_dpi_win32.h"

#include "win32/dialog_layout.h"

int WindowDpi(HWND window)
{
    // Looked up at run time: Windows before 10 1607 goes without it.
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto dpiFor =
        user != nullptr
            ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")))
            : nullptr;
    if (dpiFor != nullptr && window != nullptr) {
        const UINT dpi = dpiFor(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kDefaultDpi;
}
