#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/message.h"

// What one setting must hold.
enum class SettingKind {
    UpdateServer,  // host[:port], optionally after http:// or https://, optionally with one "/"
    Folder,        // an existing folder that this user can read
    UsbIds,        // vvvv:pppp[,vvvv:pppp...] in hexadecimal
    Seconds,       // a whole number of seconds, 1 to kMaxSettingSeconds
    UpdateKey,     // an ECDSA P-256 public key: base64 of its DER SubjectPublicKeyInfo
};

inline constexpr unsigned long kMaxSettingSeconds = 3599;

// One setting as the program found it: `name` says where (an environment variable, or a
// key in the settings file), `value` what it holds. `notText` is set when the stored
// value is not one text (the settings file's format made a list of it).
struct FoundSetting {
    SettingKind kind;
    std::string name;
    std::string value;
    bool notText = false;
};

// The text that tells the user what is wrong with the setting (its name, its value and
// what is expected); empty when it can be used.
texts::Message CheckSetting(const FoundSetting& setting);

// Every problem among `settings`, in their order.
std::vector<texts::Message> CheckSettings(const std::vector<FoundSetting>& settings);

// A settings file that exists but cannot be read: the text names it and says why.
texts::Message UnreadableSettingsFileText(std::string_view path, std::string_view reason);
