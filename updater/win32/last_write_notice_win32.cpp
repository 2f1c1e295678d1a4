#include "win32/last_write_notice_win32.h"

#include <windows.h>

#include <string>

#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "win32/update_history_win32.h"

namespace {

constexpr wchar_t kToldKey[] = L"Software\\Quarn Technology\\QuarnUpdater\\History";
constexpr wchar_t kToldValue[] = L"Told";

// Which write a line is: when it ended and which Quarn.
std::wstring WriteIdentity(const HistoryEntry& entry)
{
    return WideFromUtf8(entry.time + "\t" + entry.quarn);
}

std::wstring ToldWrite()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kToldKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    wchar_t text[512] = {};
    DWORD type = REG_NONE;
    DWORD bytes = sizeof text - sizeof(wchar_t);
    const LONG status = RegQueryValueExW(key, kToldValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return {};
    return std::wstring(text, bytes / sizeof(wchar_t)).c_str();
}

void RememberTold(const std::wstring& identity)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kToldKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, kToldValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(identity.c_str()),
                   static_cast<DWORD>((identity.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// 2026-12-16T17:03:12Z as a person reads it: 2026-12-16 17:03:12.
std::string ShownTime(std::string time)
{
    if (time.size() == 20 && time[10] == 'T' && time[19] == 'Z') {
        time[10] = ' ';
        time.pop_back();
    }
    return time;
}

}  // namespace

std::optional<texts::Message> TakeLastWriteNotice()
{
    const std::optional<HistoryEntry> last = LastHistoryEntry();
    if (!last || last->frontEndPresent) return std::nullopt;
    const std::wstring identity = WriteIdentity(*last);
    if (identity == ToldWrite()) return std::nullopt;
    RememberTold(identity);
    return texts::Message(texts::kLastWriteFinishedAlone,
                          {texts::Message::Outside(ShownTime(last->time)), texts::UpdateOutcomeText(last->text)});
}
