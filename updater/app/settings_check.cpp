#include "app/settings_check.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/text_pattern.h"
#include "core/texts.h"
#include "device/usb_ids.h"
#include "download/server_setting.h"
#include "download/update_key.h"

namespace {

std::string Expected(SettingKind kind)
{
    switch (kind) {
    case SettingKind::UpdateServer: return std::string(texts::kMustBeServer);
    case SettingKind::Folder: return std::string(texts::kMustBeFolder);
    case SettingKind::UsbIds: return std::string(texts::kMustBeUsbIds);
    case SettingKind::Seconds: return texts::Fill(texts::kMustBeSeconds, {std::to_string(kMaxSettingSeconds)});
    case SettingKind::UpdateKey: return std::string(texts::kMustBeUpdateKey);
    }
    return {};
}

// `pattern` names the setting, its value and what it must hold, in this order.
std::string Problem(const FoundSetting& setting, texts::Text pattern)
{
    return texts::Fill(pattern, {setting.name, setting.value, Expected(setting.kind)});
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
std::string FolderProblem(const FoundSetting& setting)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(setting.value, error);
    if (!fs::exists(status)) return Problem(setting, texts::kSettingFolderMissing);
    if (!fs::is_directory(status)) return Problem(setting, texts::kSettingNotFolder);
    fs::directory_iterator listing(setting.value, error);
    if (error)
        return texts::Fill(texts::kSettingFolderUnreadable,
                           {setting.name, setting.value, error.message(), Expected(setting.kind)});
    return {};
}

}  // namespace

std::string CheckSetting(const FoundSetting& setting)
{
    if (setting.notText) return Problem(setting, texts::kSettingIsList);
    switch (setting.kind) {
    case SettingKind::UpdateServer:
        return ParseServerSetting(setting.value) ? std::string() : Problem(setting, texts::kSettingWrong);
    case SettingKind::Folder: return FolderProblem(setting);
    case SettingKind::UsbIds:
        return ParseUsbIds(setting.value).error.empty() ? std::string() : Problem(setting, texts::kSettingWrong);
    case SettingKind::Seconds:
        return IsWholeSeconds(setting.value) ? std::string() : Problem(setting, texts::kSettingWrong);
    case SettingKind::UpdateKey:
        return ParseUpdateKey(setting.value) ? std::string() : Problem(setting, texts::kSettingWrong);
    }
    return {};
}

std::vector<std::string> CheckSettings(const std::vector<FoundSetting>& settings)
{
    std::vector<std::string> problems;
    for (const FoundSetting& setting : settings) {
        std::string problem = CheckSetting(setting);
        if (!problem.empty()) problems.push_back(std::move(problem));
    }
    return problems;
}

std::string UnreadableSettingsFileText(std::string_view path, std::string_view reason)
{
    return texts::Fill(texts::kSettingsFileUnreadable, {path, reason});
}
