#include "app/settings.h"

#include <windows.h>

#include <cstdlib>

#include "core/text_pattern.h"
#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "download/update_key.h"
#include "framework/application_win32.h"
#include "win32/settings_check_win32.h"

namespace {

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

// A write stall time in seconds: 1 to 3599, as for the download's stall time. Anything
// else (not a number, out of range) is passed over for the next source.
std::optional<unsigned> StallSecondsFromNumber(unsigned long long seconds)
{
    if (seconds == 0 || seconds >= 3600) return std::nullopt;
    return static_cast<unsigned>(seconds);
}

std::optional<unsigned> StallSecondsFromText(const std::optional<std::string>& text)
{
    if (!text || text->empty() || text->size() > 9) return std::nullopt;
    for (const char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return StallSecondsFromNumber(std::strtoull(text->c_str(), nullptr, 10));
}

// The maker's key and where it was found: the environment wins over the profile.
struct FoundKey {
    std::string name;
    std::string value;
};

std::optional<FoundKey> UpdateKeySetting()
{
    if (auto value = Environment(L"QUARN_UPDATE_KEY")) return FoundKey{"QUARN_UPDATE_KEY", *value};
    if (const Win32Application* app = Win32Application::Instance()) {
        if (const auto text = app->GetProfileText(L"UpdateKey"); text && !text->empty())
            return FoundKey{"UpdateKey (in HKEY_CURRENT_USER\\Software\\Quarn Technology\\QuarnUpdater)",
                            Utf8FromWide(*text)};
    }
    return std::nullopt;
}

}  // namespace

std::string UpdateKeyProblem()
{
    const std::optional<FoundKey> key = UpdateKeySetting();
    if (!key || ParseUpdateKey(key->value)) return {};
    return texts::Fill(texts::kSettingWrong, {key->name, key->value, texts::kMustBeUpdateKey});
}

// On Windows the stored settings are the program's profile in the registry,
// HKEY_CURRENT_USER\Software\Quarn Technology\QuarnUpdater: the update server
// (UpdateServer, text), the write stall time (WriteStallSeconds, a DWORD or text) and the
// maker's key (UpdateKey, text).
// The device is always the one the USB driver presents, and a stalled download is left
// to WinINet.
UpdaterSettings ReadUpdaterSettings()
{
    std::optional<std::string> storedServer;
    std::optional<unsigned> storedWriteStall;
    if (const Win32Application* app = Win32Application::Instance()) {
        if (const auto text = app->GetProfileText(L"UpdateServer")) storedServer = Utf8FromWide(*text);
        if (const auto number = app->GetProfileNumber(L"WriteStallSeconds")) {
            storedWriteStall = StallSecondsFromNumber(*number);
        } else if (const auto text = app->GetProfileText(L"WriteStallSeconds")) {
            storedWriteStall = StallSecondsFromText(Utf8FromWide(*text));
        }
    }
    UpdaterSettings settings;
    settings.updateServer = Environment(L"QUARN_UPDATE_SERVER").value_or(storedServer.value_or(kDefaultUpdateServer));
    settings.writeStallSeconds = StallSecondsFromText(Environment(L"QUARN_WRITE_STALL_SECONDS"))
                                     .value_or(storedWriteStall.value_or(settings.writeStallSeconds));
    if (const std::optional<FoundKey> key = UpdateKeySetting()) settings.updateKey = key->value;
    return settings;
}
