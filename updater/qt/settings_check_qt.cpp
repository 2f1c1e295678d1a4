/*
 * Gathers the settings that are present and returns the problems found in them as texts, an empty
 * list meaning none. CheckUpdaterSettings opens the stored settings, puts any trouble with their
 * file first, then walks kSettingPlaces and notes a value, with the name of its source, for each
 * setting that has one. The values go to CheckSettings in a single call, and its texts follow the
 * file's.
 */
#include "qt/settings_check_qt.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cstdlib>

#include "window/settings.h"
#include "window/settings_check.h"

namespace {

struct SettingPlace {
    SettingKind kind;
    const char* environment;
    const char* key;  // null: only the environment sets it
};

// Every setting, where the program reads it; the environment wins over the stored value.
constexpr SettingPlace kSettingPlaces[] = {
    {SettingKind::UpdateServer, "QUARN_UPDATE_SERVER", "UpdateServer"},
    {SettingKind::Folder, "QUARN_SIM_DIR", "SimulatorDir"},
    {SettingKind::UsbIds, "QUARN_USB_IDS", "UsbIds"},
    {SettingKind::Seconds, "QUARN_STALL_SECONDS", nullptr},
    {SettingKind::Seconds, "QUARN_WRITE_STALL_SECONDS", "WriteStallSeconds"},
    {SettingKind::UpdateKey, "QUARN_UPDATE_KEY", "UpdateKey"},
};

std::string FileProblem(const QSettings& stored)
{
    const QString path = stored.fileName();
    const QFileInfo file(path);
    // Tested before the status, so that a missing read permission gets its own reason rather than
    // the general one for a failed open.
    if (file.exists() && !file.isReadable())
        return UnreadableSettingsFileText(path.toStdString(), "this user may not read it");
    if (stored.status() == QSettings::FormatError)
        return UnreadableSettingsFileText(path.toStdString(), "it is not in the settings format");
    if (stored.status() == QSettings::AccessError)
        return UnreadableSettingsFileText(path.toStdString(), "it could not be opened");
    return {};
}

}  // namespace

std::vector<std::string> CheckUpdaterSettings()
{
    QSettings stored(QString::fromLatin1(kSettingsHome), QString::fromLatin1(kSettingsApplication));
    std::vector<std::string> problems;
    if (std::string problem = FileProblem(stored); !problem.empty()) problems.push_back(std::move(problem));

    std::vector<FoundSetting> found;
    for (const SettingPlace& place : kSettingPlaces) {
        const char* environment = std::getenv(place.environment);
        // An empty variable counts as unset: the stored value is still looked up.
        if (environment != nullptr && *environment != '\0') {
            found.push_back({place.kind, place.environment, environment});
            continue;
        }
        if (place.key == nullptr) continue;
        const QVariant value = stored.value(QString::fromLatin1(place.key));
        if (!value.isValid()) continue;
        const std::string name = std::string(place.key) + " (in " + stored.fileName().toStdString() + ")";
        // QSettings takes an unquoted comma as a list separator, and toString() of a list with
        // several entries is empty: a stored a,b arrives as two strings and is joined to "a, b"
        // here.
        if (value.typeId() == QMetaType::QStringList) {
            found.push_back({place.kind, name, value.toStringList().join(QStringLiteral(", ")).toStdString(), true});
        } else if (const QString text = value.toString(); !text.isEmpty()) {
            found.push_back({place.kind, name, text.toStdString()});
        }
    }
    for (std::string& problem : CheckSettings(found)) problems.push_back(std::move(problem));
    return problems;
}
