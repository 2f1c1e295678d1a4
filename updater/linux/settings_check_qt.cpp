#include "linux/settings_check_qt.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <cstdlib>

#include "app/settings.h"
#include "app/settings_check.h"
#include "app/settings_file_format.h"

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

// Checked byte for byte as well: Qt's reader lets much pass that is no settings file.
bool InSettingsFormat(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;  // none, or one that the checks here report
    const QByteArray content = file.readAll();
    return IsSettingsFileFormat(std::string_view(content.constData(), static_cast<std::size_t>(content.size())));
}

texts::Message FileProblem(QSettings& stored)
{
    const QString path = stored.fileName();
    const QFileInfo file(path);
    if (file.exists() && !file.isReadable())
        return UnreadableSettingsFileText(path.toStdString(), "this user may not read it");
    // Qt reads the file when it is first asked for a value: before that its status tells
    // nothing.
    (void)stored.allKeys();
    if (stored.status() == QSettings::FormatError || !InSettingsFormat(path))
        return UnreadableSettingsFileText(path.toStdString(), "it is not in the settings format");
    if (stored.status() == QSettings::AccessError)
        return UnreadableSettingsFileText(path.toStdString(), "it could not be opened");
    return {};
}

}  // namespace

std::vector<texts::Message> CheckUpdaterSettings()
{
    QSettings stored(QString::fromLatin1(kSettingsHome), QString::fromLatin1(kSettingsApplication));
    std::vector<texts::Message> problems;
    texts::Message fileProblem = FileProblem(stored);
    // What is read from a file not in the settings format is not what the user wrote:
    // the file is the problem, and its values are not named one by one besides.
    const bool fileUsable = fileProblem.empty();
    if (!fileUsable) problems.push_back(std::move(fileProblem));

    std::vector<FoundSetting> found;
    for (const SettingPlace& place : kSettingPlaces) {
        const char* environment = std::getenv(place.environment);
        if (environment != nullptr && *environment != '\0') {
            found.push_back({place.kind, place.environment, environment});
            continue;
        }
        if (place.key == nullptr || !fileUsable) continue;
        const QVariant value = stored.value(QString::fromLatin1(place.key));
        if (!value.isValid()) continue;
        const std::string name = std::string(place.key) + " (in " + stored.fileName().toStdString() + ")";
        if (value.typeId() == QMetaType::QStringList) {
            found.push_back({place.kind, name, value.toStringList().join(QStringLiteral(", ")).toStdString(), true});
        } else if (const QString text = value.toString(); !text.isEmpty()) {
            found.push_back({place.kind, name, text.toStdString()});
        }
    }
    for (texts::Message& problem : CheckSettings(found)) problems.push_back(std::move(problem));
    return problems;
}
