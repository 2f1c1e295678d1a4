// The application object's profile in the registry. Only the Unicode build of the
// framework has it: the registry calls it makes are the wide ones whatever the build.
#include "framework/application_win32.h"

#include <vector>

namespace {

// HKEY_CURRENT_USER's subkey of the profile; none before SetRegistryKey.
std::optional<std::wstring> ProfilePath(const wchar_t* registryKey, const wchar_t* profileName)
{
    if (registryKey == nullptr || *registryKey == L'\0') return std::nullopt;
    return std::wstring(L"Software\\") + registryKey + L"\\" + profileName;
}

}  // namespace

void Win32Application::SetRegistryKey(const wchar_t* key)
{
    m_registryKey = key;
}

std::optional<std::wstring> Win32Application::GetProfileText(const wchar_t* entry) const
{
    const std::optional<std::wstring> path = ProfilePath(m_registryKey, m_profileName);
    if (!path) return std::nullopt;
    DWORD bytes = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, path->c_str(), entry, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t))
        return std::nullopt;
    std::vector<wchar_t> text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, path->c_str(), entry, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(text.data());
    if (value.empty()) return std::nullopt;
    return value;
}

std::optional<DWORD> Win32Application::GetProfileNumber(const wchar_t* entry) const
{
    const std::optional<std::wstring> path = ProfilePath(m_registryKey, m_profileName);
    if (!path) return std::nullopt;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, path->c_str(), entry, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS)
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
