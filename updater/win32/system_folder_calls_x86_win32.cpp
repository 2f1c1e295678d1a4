// The 32-bit build's calls into WinINet and the accessibility library (no KnownDLLs),
// resolved on first use from the system folder by full path, never searched for: a DLL
// of those names planted beside the program (in a downloads folder, say) must not run
// inside it, and a library imported at start is looked for in the program's folder first.
//
// The 64-bit build takes these calls from delayed-import libraries made by dlltool
// (windows/delay_imports). dlltool's delayed-import libraries for 32-bit programs cannot
// be used: their import slots are no data of the library's own, so the linker binds the
// calls to slots that nothing ever fills, and the first call jumps to address 0. Here the
// slots the compiler calls WinINet through (`__imp__Name@N`, as for any imported function)
// are defined instead, each holding at first a stand-in that resolves the call, puts it in
// the slot, and makes it. A slot is one pointer: threads that race to fill it write the
// same value.
#include <windows.h>
#include <oleacc.h>
#include <wininet.h>

#include <string>

namespace {

// The call `name` of the system library `dll`, or null (with the last error saying why).
FARPROC FromSystemFolder(const wchar_t* dll, const char* name)
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += dll;
    const HMODULE library = LoadLibraryW(path.c_str());
    if (library == nullptr) return nullptr;
    return GetProcAddress(library, name);
}

// What a call that could not be had returns: the failure each call reports in its own way.
template <typename Result>
Result Unavailable()
{
    return Result{};  // null handles, FALSE, an LRESULT of 0
}
template <>
HRESULT Unavailable<HRESULT>()
{
    return HRESULT_FROM_WIN32(GetLastError() != 0 ? GetLastError() : ERROR_PROC_NOT_FOUND);
}

}  // namespace

// One call: its slot under the name the compiler calls through, and the stand-in the slot
// starts with.
#define QUARN_SYSTEM_CALL(dll, result, name, slot, parameters, arguments)                                              \
    extern "C" result(WINAPI* quarn_slot_##name) parameters asm(slot);                                                 \
    namespace {                                                                                                        \
    result WINAPI First_##name parameters                                                                              \
    {                                                                                                                  \
        using Call = result(WINAPI*) parameters;                                                                       \
        const Call call = reinterpret_cast<Call>(FromSystemFolder(dll, #name));                                        \
        if (call == nullptr) return Unavailable<result>();                                                             \
        quarn_slot_##name = call;                                                                                      \
        return call arguments;                                                                                         \
    }                                                                                                                  \
    }                                                                                                                  \
    extern "C" {                                                                                                       \
    result(WINAPI* quarn_slot_##name) parameters = &First_##name;                                                      \
    }

QUARN_SYSTEM_CALL(L"wininet.dll", HINTERNET, HttpOpenRequestW, "__imp__HttpOpenRequestW@32",
                  (HINTERNET a, LPCWSTR b, LPCWSTR c, LPCWSTR d, LPCWSTR e, LPCWSTR* f, DWORD g, DWORD_PTR h),
                  (a, b, c, d, e, f, g, h))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, HttpQueryInfoA, "__imp__HttpQueryInfoA@20",
                  (HINTERNET a, DWORD b, LPVOID c, LPDWORD d, LPDWORD e), (a, b, c, d, e))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, HttpQueryInfoW, "__imp__HttpQueryInfoW@20",
                  (HINTERNET a, DWORD b, LPVOID c, LPDWORD d, LPDWORD e), (a, b, c, d, e))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, HttpSendRequestW, "__imp__HttpSendRequestW@20",
                  (HINTERNET a, LPCWSTR b, DWORD c, LPVOID d, DWORD e), (a, b, c, d, e))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetCanonicalizeUrlW, "__imp__InternetCanonicalizeUrlW@16",
                  (LPCWSTR a, LPWSTR b, LPDWORD c, DWORD d), (a, b, c, d))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetCloseHandle, "__imp__InternetCloseHandle@4", (HINTERNET a), (a))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetCombineUrlW, "__imp__InternetCombineUrlW@20",
                  (LPCWSTR a, LPCWSTR b, LPWSTR c, LPDWORD d, DWORD e), (a, b, c, d, e))
QUARN_SYSTEM_CALL(L"wininet.dll", HINTERNET, InternetConnectW, "__imp__InternetConnectW@32",
                  (HINTERNET a, LPCWSTR b, INTERNET_PORT c, LPCWSTR d, LPCWSTR e, DWORD f, DWORD g, DWORD_PTR h),
                  (a, b, c, d, e, f, g, h))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetCrackUrlW, "__imp__InternetCrackUrlW@16",
                  (LPCWSTR a, DWORD b, DWORD c, LPURL_COMPONENTSW d), (a, b, c, d))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetGetLastResponseInfoW, "__imp__InternetGetLastResponseInfoW@12",
                  (LPDWORD a, LPWSTR b, LPDWORD c), (a, b, c))
QUARN_SYSTEM_CALL(L"wininet.dll", HINTERNET, InternetOpenW, "__imp__InternetOpenW@20",
                  (LPCWSTR a, DWORD b, LPCWSTR c, LPCWSTR d, DWORD e), (a, b, c, d, e))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetReadFile, "__imp__InternetReadFile@16",
                  (HINTERNET a, LPVOID b, DWORD c, LPDWORD d), (a, b, c, d))
QUARN_SYSTEM_CALL(L"wininet.dll", BOOL, InternetSetOptionW, "__imp__InternetSetOptionW@16",
                  (HINTERNET a, DWORD b, LPVOID c, DWORD d), (a, b, c, d))
// The accessibility library's header declares its calls as plain functions, not imported
// ones: the compiler calls them by name, so the functions themselves are defined here.
#define QUARN_SYSTEM_FUNCTION(dll, result, name, parameters, arguments)                                                \
    extern "C" result WINAPI name parameters                                                                           \
    {                                                                                                                  \
        using Call = result(WINAPI*) parameters;                                                                       \
        static const Call call = reinterpret_cast<Call>(FromSystemFolder(dll, #name));                                 \
        if (call == nullptr) return Unavailable<result>();                                                             \
        return call arguments;                                                                                         \
    }

QUARN_SYSTEM_FUNCTION(L"oleacc.dll", HRESULT, CreateStdAccessibleObject, (HWND a, LONG b, REFIID c, void** d),
                      (a, b, c, d))
QUARN_SYSTEM_FUNCTION(L"oleacc.dll", LRESULT, LresultFromObject, (REFIID a, WPARAM b, LPUNKNOWN c), (a, b, c))
