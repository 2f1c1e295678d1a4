#include "application_win32.h"

namespace {
Application* theApplication = nullptr;
}

Application::Application()
{
    theApplication = this;
}

Application::~Application()
{
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::Instance()
{
    return theApplication;
}

const CommandMap& Application::GetMessageMap() const
{
    static const CommandMap empty{nullptr, 0};
    return empty;
}

bool Application::RouteCommand(UINT command)
{
    const CommandMap& map = GetMessageMap();
    for (std::size_t i = 0; i < map.count; ++i) {
        if (map.entries[i].command == command) {
            (this->*map.entries[i].handler)();
            return true;
        }
    }
    return false;
}

void Application::OnHelp() {}

int Run(HINSTANCE instance)
{
    Application* app = Application::Instance();
    if (app == nullptr) return 0;
    app->m_hInstance = instance;
    if (!app->InitInstance()) return 0;

    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return Run(instance);
}
