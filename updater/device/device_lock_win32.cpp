#include "device/device_lock_win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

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

std::wstring DeviceLockName(std::wstring_view userSid, std::string_view interfacePath)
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

    const std::size_t room = kMaxNameLength - kPrefixLength - userSid.size() - 1;
    if (key.size() > room) {
        // Still one name per path: the start of the path and a digest of all of it.
        char digest[18];
        std::snprintf(digest, sizeof digest, "~%016llx", static_cast<unsigned long long>(Fnv1a(key)));
        key.resize(room - 17);
        key += digest;
    }
    std::wstring name = kLockPrefix;
    name += userSid;
    name += L'.';
    // Paths are ASCII; any other byte stands for itself as a character of the name.
    for (const char c : key) name += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return name;
}

namespace {

// The user this process runs as: the token's user SID.
class ProcessUser {
public:
    ProcessUser()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_buffer.resize(size);
        if (size > 0 && GetTokenInformation(token, TokenUser, m_buffer.data(), size, &size)) {
            m_sid = reinterpret_cast<TOKEN_USER*>(m_buffer.data())->User.Sid;
            wchar_t* text = nullptr;
            if (ConvertSidToStringSidW(m_sid, &text)) {
                m_text = text;
                LocalFree(text);
            }
        }
        CloseHandle(token);
    }

    PSID sid() const { return m_text.empty() ? nullptr : m_sid; }
    const std::wstring& text() const { return m_text; }

    // Whether `object` is owned by this user.
    bool owns(HANDLE object) const
    {
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                            &descriptor) != ERROR_SUCCESS)
            return false;
        const bool mine = owner != nullptr && EqualSid(owner, m_sid);
        LocalFree(descriptor);
        return mine;
    }

private:
    std::vector<BYTE> m_buffer;
    PSID m_sid = nullptr;
    std::wstring m_text;
};

}  // namespace

DeviceLock TakeDeviceLock(std::string_view interfacePath)
{
    const ProcessUser user;
    if (user.sid() == nullptr) return {};
    const std::wstring name = DeviceLockName(user.text(), interfacePath);
    // Owned by the user, open to the user alone: no one else can hold this lock, nor take
    // it from the user's programs.
    const std::wstring sddl = L"O:" + user.text() + L"D:P(A;;GA;;;" + user.text() + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return {};
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    const HANDLE handle = CreateMutexW(&attributes, FALSE, name.c_str());
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    if (handle != nullptr && error != ERROR_ALREADY_EXISTS) return {handle, false};
    // ERROR_ALREADY_EXISTS: a program holds it; one of the user's own when the user owns
    // it. Anything else (access refused, another kind of object under the name) is not
    // the user's programs: passed over.
    const bool mine = handle != nullptr && user.owns(handle);
    if (handle != nullptr) CloseHandle(handle);
    return {nullptr, mine};
}
