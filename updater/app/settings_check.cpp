#include "app/settings_check.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/texts.h"
#include "device/usb_ids.h"
#include "download/server_setting.h"
#include "download/update_key.h"

namespace {

texts::Message Expected(SettingKind kind)
{
    switch (kind) {
    case SettingKind::UpdateServer: return texts::kMustBeServer;
    case SettingKind::Folder: return texts::kMustBeFolder;
    case SettingKind::UsbIds: return texts::kMustBeUsbIds;
    case SettingKind::Seconds: return texts::Message(texts::kMustBeSeconds, {std::to_string(kMaxSettingSeconds)});
    case SettingKind::UpdateKey: return texts::kMustBeUpdateKey;
    }
    return {};
}

// `pattern` names the setting, its value and what it must hold, in this order.
texts::Message Problem(const FoundSetting& setting, texts::Text pattern)
{
    return texts::Message(pattern, {setting.name, setting.value, Expected(setting.kind)});
}

bool IsWholeSeconds(const std::string& value)
{
    if (value.empty() || value.size() > 4) return false;
    unsigned long seconds = 0;
    for (const char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        seconds = seconds * 10 + static_cast<unsigned long>(c - '0');
    }
    return seconds >= 1 && seconds <= kMaxSettingSeconds;
}

// Why the folder cannot serve; empty when it can. Listing it is what the device search
// does with it, so a folder that cannot be listed cannot serve.
texts::Message FolderProblem(const FoundSetting& setting)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(setting.value, error);
    if (!fs::exists(status)) return Problem(setting, texts::kSettingFolderMissing);
    if (!fs::is_directory(status)) return Problem(setting, texts::kSettingNotFolder);
    fs::directory_iterator listing(setting.value, error);
    if (error)
        return texts::Message(texts::kSettingFolderUnreadable,
                           {setting.name, setting.value, error.message(), Expected(setting.kind)});
    return {};
}

}  // namespace

texts::Message CheckSetting(const FoundSetting& setting)
{
    if (setting.notText) return Problem(setting, texts::kSettingIsList);
    switch (setting.kind) {
    case SettingKind::UpdateServer:
        return ParseServerSetting(setting.value) ? texts::Message() : Problem(setting, texts::kSettingWrong);
    case SettingKind::Folder: return FolderProblem(setting);
    case SettingKind::UsbIds:
        return ParseUsbIds(setting.value).error.empty() ? texts::Message() : Problem(setting, texts::kSettingWrong);
    case SettingKind::Seconds:
        return IsWholeSeconds(setting.value) ? texts::Message() : Problem(setting, texts::kSettingWrong);
    case SettingKind::UpdateKey:
        return ParseUpdateKey(setting.value) ? texts::Message() : Problem(setting, texts::kSettingWrong);
    }
    return {};
}

std::vector<texts::Message> CheckSettings(const std::vector<FoundSetting>& settings)
{
    std::vector<texts::Message> problems;
    for (const FoundSetting& setting : settings) {
        texts::Message problem = CheckSetting(setting);
        if (!problem.empty()) problems.push_back(std::move(problem));
    }
    return problems;
}

texts::Message UnreadableSettingsFileText(std::string_view path, std::string_view reason)
{
    return texts::Message(texts::kSettingsFileUnreadable, {path, reason});
}
