#include "framework/application_win32.h"

#include <vector>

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

void Win32Application::SetRegistryKey(const wchar_t* key)
{
    m_registryKey = key;
}

std::optional<std::wstring> Win32Application::GetProfileText(const wchar_t* entry) const
{
    if (m_registryKey.empty()) return std::nullopt;
    const std::wstring path = L"Software\\" + m_registryKey + L"\\" + m_profileName;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return std::nullopt;
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(text.data());
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<DWORD> Win32Application::GetProfileNumber(const wchar_t* entry) const
{
    if (m_registryKey.empty()) return std::nullopt;
    const std::wstring path = L"Software\\" + m_registryKey + L"\\" + m_profileName;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), entry, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

std::wstring Win32Application::programName() const
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(m_hInstance, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::wstring name(path.begin(), path.end());
    const auto slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name.erase(0, slash + 1);
    const auto dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) name.erase(dot);
    return name;
}

int RunApplication(HINSTANCE instance)
{
    Win32Application* app = Win32Application::Instance();
    if (app == nullptr) return 0;
    app->m_hInstance = instance;
    if (!app->InitInstance()) return 0;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    return RunApplication(instance);
}
