// The program's delayed imports (WinINet, the accessibility library: no KnownDLLs) are
// loaded from the system folder by their full path, never searched for: the runtime's
// delayed-import loader would otherwise call LoadLibrary with the bare name, which on
// Windows XP, and on Vista and 7 without KB2533623 (no SetDefaultDllDirectories), looks in
// the program's own folder first, where a planted DLL of that name would run inside the
// program.
//
// The loader asks its notification hook before it loads a library; a module handed back
// is the one it uses. Defined here, the hook takes the place of the runtime's empty one.
#include <windows.h>
#include <delayimp.h>

#include <string>

namespace {

FARPROC WINAPI LoadFromSystemFolder(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    for (const char* c = info->szDll; *c != '\0'; ++c) path += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return reinterpret_cast<FARPROC>(LoadLibraryW(path.c_str()));
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = &LoadFromSystemFolder;
}
