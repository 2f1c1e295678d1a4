/*
 * Turns settings already read into English sentences saying what is wrong with them, an empty
 * string meaning that a value can be used. CheckSettings passes its settings one by one to
 * CheckSetting, which picks the test by kind and has Problem word a failure together with the form
 * Expected gives for that kind. No state is kept between calls, but a folder is tested on the
 * disk, so its answer holds only for that moment.
 */
#include "window/settings_check.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "device/usb_ids.h"
#include "download/server_setting.h"

namespace {

std::string Expected(SettingKind kind)
{
    switch (kind) {
    case SettingKind::UpdateServer:
        return "a host name with an optional port (host[:port]), which may start with http:// or https://";
    case SettingKind::Folder: return "an existing folder that this user can read";
    case SettingKind::UsbIds: return "USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal";
    case SettingKind::Seconds:
        return "a whole number of seconds from 1 to " + std::to_string(kMaxSettingSeconds);
    }
    return {};
}

// `what` continues the sentence straight after the quoted value, so it is empty or brings its own
// leading comma: "0" for seconds gives `is "0", but it must be a whole number...`.
std::string Problem(const FoundSetting& setting, std::string_view what)
{
    return "The setting " + setting.name + " is \"" + setting.value + "\"" + std::string(what) +
           ", but it must be " + Expected(setting.kind) + ".";
}

bool IsWholeSeconds(const std::string& value)
{
    // At most four digits keeps the sum within 9999, so it cannot overflow; leading zeros count,
    // so "0060" passes as 60 and "00060" is refused.
    if (value.empty() || value.size() > 4) return false;
    unsigned long seconds = 0;
    for (const char c : value) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can
        // be. Signs and spaces are refused here too.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        seconds = seconds * 10 + static_cast<unsigned long>(c - '0');
    }
    return seconds >= 1 && seconds <= kMaxSettingSeconds;
}

// Why the folder cannot serve; empty when it can. Listing it is what the device search
// does with it, so a folder that cannot be listed cannot serve.
std::string FolderProblem(const std::string& path)
{
    namespace fs = std::filesystem;
    // With an error code the calls report failure here instead of throwing.
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) return ", which does not exist";
    if (!fs::is_directory(status)) return ", which is not a folder";
    fs::directory_iterator listing(path, error);
    if (error) return ", which cannot be read (" + error.message() + ")";
    return {};
}

}  // namespace

std::string CheckSetting(const FoundSetting& setting)
{
    // Comes before the switch, so a list is refused whatever its kind and its value is never
    // parsed.
    if (setting.notText) return Problem(setting, ", a list (a value with a comma must be in double quotes)");
    switch (setting.kind) {
    case SettingKind::UpdateServer:
        return ParseServerSetting(setting.value) ? std::string() : Problem(setting, "");
    case SettingKind::Folder: {
        const std::string problem = FolderProblem(setting.value);
        return problem.empty() ? problem : Problem(setting, problem);
    }
    case SettingKind::UsbIds:
        return ParseUsbIds(setting.value).error.empty() ? std::string() : Problem(setting, "");
    case SettingKind::Seconds:
        return IsWholeSeconds(setting.value) ? std::string() : Problem(setting, "");
    }
    return {};
}

std::vector<std::string> CheckSettings(const std::vector<FoundSetting>& settings)
{
    std::vector<std::string> problems;
    for (const FoundSetting& setting : settings) {
        std::string problem = CheckSetting(setting);
        // Keeps the order of the settings, with at most one sentence for each.
        if (!problem.empty()) problems.push_back(std::move(problem));
    }
    return problems;
}

std::string UnreadableSettingsFileText(std::string_view path, std::string_view reason)
{
    return "The settings file " + std::string(path) + " cannot be read (" + std::string(reason) +
           "), so none of its settings can be used.";
}
