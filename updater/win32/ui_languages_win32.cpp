#include "win32/ui_languages_win32.h"

#include <windows.h>

#include "core/wide_text_win32.h"

namespace {

// MUI_LANGUAGE_NAME: the list holds names, not numbers.
constexpr DWORD kLanguageNames = 0x8;
// The longest locale name, with its NUL (LOCALE_NAME_MAX_LENGTH).
constexpr int kLocaleNameLength = 85;

using PreferredLanguagesCall = BOOL(WINAPI*)(DWORD, ULONG*, wchar_t*, ULONG*);
using LocaleNameCall = int(WINAPI*)(LCID, LPWSTR, int, DWORD);

// Calls of Windows Vista and later, looked up so that the program starts on Windows XP.
template <typename Call>
Call Kernel32Call(const char* name)
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

std::vector<std::string> PreferredLanguages()
{
    const auto preferred = Kernel32Call<PreferredLanguagesCall>("GetUserPreferredUILanguages");
    if (preferred == nullptr) return {};
    ULONG count = 0;
    ULONG size = 0;
    if (!preferred(kLanguageNames, &count, nullptr, &size) || size == 0) return {};
    std::wstring names(size, L'\0');
    if (!preferred(kLanguageNames, &count, names.data(), &size)) return {};
    // One name after the other, each ending in a NUL, the list in a second one.
    std::vector<std::string> languages;
    for (std::size_t start = 0; start < names.size() && names[start] != L'\0';) {
        const std::size_t end = names.find(L'\0', start);
        languages.push_back(Utf8FromWide(std::wstring_view(names).substr(start, end - start)));
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    return languages;
}

std::wstring LocaleText(LCID locale, LCTYPE what)
{
    wchar_t text[16] = {};
    return GetLocaleInfoW(locale, what, text, 16) > 0 ? std::wstring(text) : std::wstring();
}

// The name of the user interface's language, from its number: Windows XP knows the
// language's and the country's ISO codes of each.
std::string DefaultUiLanguage()
{
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (const auto toName = Kernel32Call<LocaleNameCall>("LCIDToLocaleName")) {
        wchar_t name[kLocaleNameLength] = {};
        if (toName(locale, name, kLocaleNameLength, 0) > 0) return Utf8FromWide(name);
    }
    const std::wstring language = LocaleText(locale, LOCALE_SISO639LANGNAME);
    const std::wstring country = LocaleText(locale, LOCALE_SISO3166CTRYNAME);
    if (language.empty()) return {};
    return Utf8FromWide(country.empty() ? language : language + L"-" + country);
}

}  // namespace

std::vector<std::string> UserUiLanguages()
{
    std::vector<std::string> languages = PreferredLanguages();
    if (languages.empty()) languages.push_back(DefaultUiLanguage());
    return languages;
}
