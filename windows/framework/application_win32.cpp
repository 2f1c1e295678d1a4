#include "framework/application_win32.h"

namespace {
Win32Application* theApplication = nullptr;
}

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
    if (!app->InitInstance()) return 0;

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
