#include "version_query_win32.h"

#include <windows.h>

#include <type_traits>

namespace {

using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);

// Found again on every look-up: Windows before XP SP2 has no IsWow64Process, so it is
// resolved at run time instead of linked.
IsWow64ProcessFunction isWow64Process = nullptr;

}  // namespace

static_assert(std::is_same_v<BOOL, std::int32_t>);

bool Win32VersionQuery::findIsWow64Process()
{
    isWow64Process = nullptr;
    if (HMODULE kernel = GetModuleHandleA("kernel32")) {
        const FARPROC found = GetProcAddress(kernel, "IsWow64Process");
        isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void (*)()>(found));
    }
    return isWow64Process != nullptr;
}

void Win32VersionQuery::callIsWow64Process(std::int32_t& flag)
{
    if (isWow64Process != nullptr) isWow64Process(GetCurrentProcess(), &flag);
}
