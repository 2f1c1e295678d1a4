// The application object's profile in the registry. Only the Unicode build of the
// framework has it: the registry calls it makes are the wide ones whatever the build.
#include "framework/application_win32.h"

#include <algorithm>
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

// Read with RegOpenKeyExW and RegQueryValueExW, which every Windows the program runs on has
// (RegGetValueW came with Vista).
std::optional<Win32Application::ProfileValue> Win32Application::GetProfileValue(const wchar_t* entry) const
{
    const std::optional<std::wstring> path = ProfilePath(m_registryKey, m_profileName);
    if (!path) return std::nullopt;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path->c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return std::nullopt;
    ProfileValue value;
    LONG result = ERROR_MORE_DATA;
    // The value may grow between the two calls: asked again until it fits.
    for (int attempt = 0; attempt < 4 && result == ERROR_MORE_DATA; ++attempt) {
        DWORD size = 0;
        result = RegQueryValueExW(key, entry, nullptr, &value.type, nullptr, &size);
        if (result != ERROR_SUCCESS) break;
        value.bytes.assign(size, '\0');
        result = RegQueryValueExW(key, entry, nullptr, &value.type, reinterpret_cast<BYTE*>(value.bytes.data()), &size);
        if (result == ERROR_SUCCESS) value.bytes.resize(std::min<std::size_t>(size, value.bytes.size()));
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) return std::nullopt;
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
