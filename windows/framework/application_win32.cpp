#include "framework/application_win32.h"

namespace {

Win32Application* theApplication = nullptr;

constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32

// A DLL loaded after the start (by LoadLibrary, or by a system DLL that loads another) is
// taken from the system folder, never from the current folder or a copy planted beside the
// program, as in a downloads folder: SetDefaultDllDirectories (Windows 8, and Vista and 7
// with update KB2533623), else SetDllDirectory("") (from XP SP1), which takes the current
// folder out of the search. Both are looked up at run time, so that the program still
// starts on a Windows without them.
void RestrictDllSearch()
{
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr) return;
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    using SetDllDirectoryCall = BOOL(WINAPI*)(const wchar_t*);
    const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesCall>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (setDefault != nullptr && setDefault(kSearchSystem32)) return;
    const auto setDirectory =
        reinterpret_cast<SetDllDirectoryCall>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetDllDirectoryW")));
    if (setDirectory != nullptr) setDirectory(L"");
}

}  // namespace

Win32Application::Win32Application(const wchar_t* profileName) : m_profileName(profileName)
{
    theApplication = this;
}

Win32Application::~Win32Application()
{
    if (theApplication == this) theApplication = nullptr;
}

Win32Application* Win32Application::Instance()
{
    return theApplication;
}

const AppCommandMap& Win32Application::GetMessageMap() const
{
    static const AppCommandMap empty{nullptr, 0};
    return empty;
}

bool Win32Application::RouteCommand(UINT command)
{
    const AppCommandMap& map = GetMessageMap();
    for (std::size_t i = 0; i < map.count; ++i) {
        if (map.entries[i].command == command) {
            (this->*map.entries[i].handler)();
            return true;
        }
    }
    return false;
}

void Win32Application::OnHelp() {}

int RunApplication(HINSTANCE instance)
{
    Win32Application* app = Win32Application::Instance();
    if (app == nullptr) return 0;
    app->m_hInstance = instance;
    RestrictDllSearch();
    if (!app->InitInstance()) return app->m_exitStatus;

    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return RunApplication(instance);
}
