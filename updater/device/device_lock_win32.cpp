#include "device/device_lock_win32.h"

#include <cstdint>
#include <cstdio>

namespace {

constexpr wchar_t kLockPrefix[] = L"Global\\Quarn Technology.QuarnUpdater.";
constexpr std::size_t kPrefixLength = sizeof kLockPrefix / sizeof kLockPrefix[0] - 1;
// Object names are limited to MAX_PATH characters.
constexpr std::size_t kMaxNameLength = MAX_PATH - 1;

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3u;
    }
    return hash;
}

}  // namespace

std::wstring DeviceLockName(std::string_view interfacePath)
{
    // Interface paths are not case-sensitive, and one device may be reported in either
    // case; a backslash is the one character an object name cannot hold.
    std::string key;
    key.reserve(interfacePath.size());
    for (const char c : interfacePath) {
        if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            key += '/';
        else
            key += c;
    }

    const std::size_t room = kMaxNameLength - kPrefixLength;
    if (key.size() > room) {
        // Still one name per path: the start of the path and a digest of all of it.
        char digest[18];
        std::snprintf(digest, sizeof digest, "~%016llx", static_cast<unsigned long long>(Fnv1a(key)));
        key.resize(room - 17);
        key += digest;
    }
    std::wstring name = kLockPrefix;
    // Paths are ASCII; any other byte stands for itself as a character of the name.
    for (const char c : key) name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return name;
}

DeviceLock TakeDeviceLock(std::string_view interfacePath)
{
    const std::wstring name = DeviceLockName(interfacePath);
    const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (handle != nullptr && error != ERROR_ALREADY_EXISTS) return {handle, false};
    if (handle != nullptr) CloseHandle(handle);
    // ERROR_ALREADY_EXISTS: another program holds it. ERROR_ACCESS_DENIED: another user's
    // program holds it. ERROR_INVALID_HANDLE: some other object has taken the name; it
    // cannot be told apart from a writer, so nothing is written either way.
    const bool elsewhere =
        error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE;
    return {nullptr, elsewhere};
}
