#include "app/settings.h"

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "download/server_setting.h"
#include "download/update_key.h"
#include "framework/application_win32.h"
#include "win32/settings_check_win32.h"

namespace {

constexpr char kProfileName[] = "HKEY_CURRENT_USER\\Software\\Quarn Technology\\QuarnUpdater";

// The kinds of setting the Windows program has; the checks are the other front ends'
// (window/settings_check.h) without its folders and USB identifiers.
enum class SettingKind {
    UpdateServer,
    Seconds,
    UpdateKey,
};

constexpr unsigned long kMaxSettingSeconds = 3599;

texts::Message Expectation(SettingKind kind)
{
    switch (kind) {
    case SettingKind::UpdateServer: return texts::kMustBeServer;
    case SettingKind::Seconds: return texts::Message(texts::kMustBeSeconds, {std::to_string(kMaxSettingSeconds)});
    case SettingKind::UpdateKey: return texts::kMustBeUpdateKey;
    }
    return {};
}

struct SettingPlace {
    SettingKind kind;
    const wchar_t* environment;
    const wchar_t* entry;
    bool numberAllowed;  // a number value (REG_DWORD, REG_QWORD) holds it as well as text
};

// Every setting, where the program reads it; the environment wins over the stored value.
constexpr SettingPlace kSettingPlaces[] = {
    {SettingKind::UpdateServer, L"QUARN_UPDATE_SERVER", L"UpdateServer", false},
    {SettingKind::Seconds, L"QUARN_STALL_SECONDS", L"StallSeconds", true},
    {SettingKind::Seconds, L"QUARN_WRITE_STALL_SECONDS", L"WriteStallSeconds", true},
    {SettingKind::UpdateKey, L"QUARN_UPDATE_KEY", L"UpdateKey", false},
};

std::optional<std::string> Environment(const wchar_t* name)
{
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size <= 1) return std::nullopt;  // absent or empty
    std::wstring value(size, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
    if (length == 0 || length >= size) return std::nullopt;
    value.resize(length);
    return Utf8FromWide(value);
}

std::string RegistryTypeName(DWORD type)
{
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_DWORD_BIG_ENDIAN: return "REG_DWORD_BIG_ENDIAN";
    case REG_LINK: return "REG_LINK";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return std::to_string(type);
    }
}

// A REG_EXPAND_SZ value's text with its %NAME% references to environment variables
// replaced by their values, as the system expands them; as stored where it cannot.
std::wstring Expanded(const std::wstring& text)
{
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) return text;
    std::wstring expanded(size, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
    if (length == 0 || length > size) return text;
    expanded.resize(length - 1);  // the count includes the terminating NUL
    return expanded;
}

// A number value: a REG_DWORD's 32 bits or a REG_QWORD's 64, as the registry holds them
// (little-endian).
bool IsNumber(const Win32Application::ProfileValue& value)
{
    return (value.type == REG_DWORD && value.bytes.size() == sizeof(std::uint32_t)) ||
           (value.type == REG_QWORD && value.bytes.size() == sizeof(std::uint64_t));
}

std::uint64_t Number(const Win32Application::ProfileValue& value)
{
    std::uint64_t number = 0;
    for (std::size_t i = value.bytes.size(); i-- > 0;)
        number = number << 8 | static_cast<unsigned char>(value.bytes[i]);
    return number;
}

// One setting as found: where (an environment variable, or the value in the profile), its
// value, or the reason a stored value cannot be one.
struct Found {
    const SettingPlace* place;
    std::string name;
    std::string value;
    texts::Message typeProblem;
};

std::optional<Found> FindSetting(const SettingPlace& place)
{
    const std::string environment = Utf8FromWide(place.environment);
    if (auto value = Environment(place.environment)) return Found{&place, environment, *value, {}};
    const Win32Application* app = Win32Application::Instance();
    if (app == nullptr) return std::nullopt;
    const std::optional<Win32Application::ProfileValue> stored = app->GetProfileValue(place.entry);
    if (!stored) return std::nullopt;
    const std::string name = Utf8FromWide(place.entry) + " (in " + kProfileName + ")";
    if (stored->type == REG_SZ || stored->type == REG_EXPAND_SZ) {
        // Stored text need not end in a NUL: it ends at the first one or at its size.
        std::wstring text(stored->bytes.size() / sizeof(wchar_t), L'\0');
        std::memcpy(text.data(), stored->bytes.data(), text.size() * sizeof(wchar_t));
        text.resize(std::wcslen(text.c_str()));
        if (stored->type == REG_EXPAND_SZ) text = Expanded(text);
        return Found{&place, name, Utf8FromWide(text), {}};
    }
    if (place.numberAllowed && IsNumber(*stored)) return Found{&place, name, std::to_string(Number(*stored)), {}};
    // A value of another type (a list, bytes, a number for a text) holds nothing to use:
    // never passed over for the default, which would quietly ask another server.
    const texts::Text text = place.numberAllowed ? texts::kSettingWrongTypeNumber : texts::kSettingWrongType;
    return Found{
        &place, name, {}, texts::Message(text, {name, RegistryTypeName(stored->type), Expectation(place.kind)})};
}

std::vector<Found> FindSettings()
{
    std::vector<Found> found;
    for (const SettingPlace& place : kSettingPlaces)
        if (auto setting = FindSetting(place)) found.push_back(std::move(*setting));
    return found;
}

unsigned Seconds(const std::string& value, unsigned otherwise)
{
    if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos)
        return otherwise;
    const unsigned long seconds = std::strtoul(value.c_str(), nullptr, 10);
    return seconds >= 1 && seconds <= kMaxSettingSeconds ? static_cast<unsigned>(seconds) : otherwise;
}

bool Holds(SettingKind kind, const std::string& value)
{
    switch (kind) {
    case SettingKind::UpdateServer: return ParseServerSetting(value).has_value();
    case SettingKind::Seconds: return Seconds(value, 0) != 0;
    case SettingKind::UpdateKey: return ParseUpdateKey(value).has_value();
    }
    return false;
}

}  // namespace

std::vector<texts::Message> CheckUpdaterSettings()
{
    std::vector<texts::Message> problems;
    for (const Found& found : FindSettings()) {
        if (!found.typeProblem.empty()) {
            problems.push_back(found.typeProblem);
        } else if (!Holds(found.place->kind, found.value)) {
            problems.push_back(
                texts::Message(texts::kSettingWrong, {found.name, found.value, Expectation(found.place->kind)}));
        }
    }
    return problems;
}

// On Windows the stored settings are the program's profile in the registry,
// HKEY_CURRENT_USER\Software\Quarn Technology\QuarnUpdater: the update server
// (UpdateServer, text), the download's and the write's stall times (StallSeconds,
// WriteStallSeconds: a DWORD, a QWORD or text) and the maker's key (UpdateKey, text); text
// stored as REG_EXPAND_SZ is expanded. Each is
// checked at start (CheckUpdaterSettings); a program that goes on has none wrong.
// The device is always the one the USB driver presents.
UpdaterSettings ReadUpdaterSettings()
{
    UpdaterSettings settings;
    settings.updateServer = kDefaultUpdateServer;
    for (const Found& found : FindSettings()) {
        if (!found.typeProblem.empty()) continue;
        const std::string& value = found.value;
        const std::wstring_view entry = found.place->entry;
        if (entry == L"UpdateServer") {
            if (!value.empty()) settings.updateServer = value;
        } else if (entry == L"StallSeconds") {
            settings.stallSeconds = Seconds(value, settings.stallSeconds);
        } else if (entry == L"WriteStallSeconds") {
            settings.writeStallSeconds = Seconds(value, settings.writeStallSeconds);
        } else if (entry == L"UpdateKey") {
            if (!value.empty()) settings.updateKey = value;
        }
    }
    return settings;
}
