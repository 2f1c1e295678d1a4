#include "linux/settings_check_qt.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/settings.h"
#include "app/settings_check.h"
#include "app/settings_file_format.h"

namespace {

struct SettingPlace {
    SettingKind kind;
    const char* environment;
    const char* key;  // null: only the environment sets it
    SettingUse use;   // which commands read it
};

// Every setting, where the program reads it; the environment wins over the stored value.
constexpr SettingPlace kSettingPlaces[] = {
    {SettingKind::UpdateServer, "QUARN_UPDATE_SERVER", "UpdateServer", kUsesServer},
    {SettingKind::Folder, "QUARN_SIM_DIR", "SimulatorDir", kUsesDeviceSearch},
    {SettingKind::UsbIds, "QUARN_USB_IDS", "UsbIds", kUsesDeviceSearch},
    {SettingKind::Seconds, "QUARN_STALL_SECONDS", nullptr, kUsesServer},
    {SettingKind::Seconds, "QUARN_WRITE_STALL_SECONDS", "WriteStallSeconds", kUsesWrite},
    {SettingKind::UpdateKey, "QUARN_UPDATE_KEY", "UpdateKey", kUsesKey},
};

constexpr char kByteOrderMark[] = "\xef\xbb\xbf";

QByteArray FileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};  // none, or one that the checks here report
    return file.readAll();
}

// Qt's reader takes a byte order mark at the start of the file for a line of its own and
// calls that a format error, although it reads every value after it as written. The
// status of such a file is that of the same file without the mark, read by Qt all the
// same, so that a real fault further on is still found.
QSettings::Status ReadStatus(QSettings& stored, const QByteArray& content)
{
    // Qt reads the file when it is first asked for a value: before that its status tells
    // nothing.
    (void)stored.allKeys();
    if (stored.status() != QSettings::FormatError || !content.startsWith(kByteOrderMark)) return stored.status();
    const QTemporaryDir folder;
    if (!folder.isValid()) return stored.status();
    const QString unmarked = folder.filePath(QStringLiteral("settings.conf"));
    QFile copy(unmarked);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content.mid(3)) != content.size() - 3) return stored.status();
    copy.close();
    QSettings reread(unmarked, QSettings::IniFormat);
    (void)reread.allKeys();
    return reread.status();
}

texts::Message FileProblem(QSettings& stored)
{
    const QString path = stored.fileName();
    const QFileInfo file(path);
    if (file.exists() && !file.isReadable())
        return UnreadableSettingsFileText(path.toStdString(), "this user may not read it");
    const QByteArray content = FileContent(path);
    const QSettings::Status status = ReadStatus(stored, content);
    // Checked byte for byte as well: Qt's reader lets much pass that is no settings file.
    if (status == QSettings::FormatError ||
        !IsSettingsFileFormat(std::string_view(content.constData(), static_cast<std::size_t>(content.size()))))
        return UnreadableSettingsFileText(path.toStdString(), "it is not in the settings format");
    if (status == QSettings::AccessError)
        return UnreadableSettingsFileText(path.toStdString(), "it could not be opened");
    return {};
}

}  // namespace

std::vector<texts::Message> CheckUpdaterSettings(unsigned uses)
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
        if ((place.use & uses) == 0) continue;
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
        } else if (const QString text = value.toString(); !text.isEmpty() || place.kind == SettingKind::UpdateKey) {
            // An empty value is no value for the others, which then take their defaults;
            // the maker's key has none, and an empty one must not turn the signature
            // check off as if the line were not there.
            found.push_back({place.kind, name, text.toStdString()});
        }
    }
    for (texts::Message& problem : CheckSettings(found)) problems.push_back(std::move(problem));
    return problems;
}
