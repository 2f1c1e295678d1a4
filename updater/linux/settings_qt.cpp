#include "app/settings.h"

#include <QSettings>

#include <cstdlib>

namespace {

std::optional<std::string> Environment(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

std::optional<std::string> Stored(QSettings& settings, const char* key)
{
    const QString value = settings.value(QString::fromLatin1(key)).toString();
    if (value.isEmpty()) return std::nullopt;
    return value.toStdString();
}

// A number of seconds from 1 to 3599 written out whole; anything else is no setting.
std::optional<unsigned> Seconds(const std::optional<std::string>& text)
{
    if (!text) return std::nullopt;
    char* end = nullptr;
    const unsigned long seconds = std::strtoul(text->c_str(), &end, 10);
    if (end == text->c_str() || *end != '\0' || (*text)[0] == '-') return std::nullopt;
    if (seconds == 0 || seconds >= 3600) return std::nullopt;
    return static_cast<unsigned>(seconds);
}

}  // namespace

UpdaterSettings ReadUpdaterSettings()
{
    QSettings stored(QString::fromLatin1(kSettingsHome), QString::fromLatin1(kSettingsApplication));
    UpdaterSettings settings;
    settings.updateServer =
        Environment("QUARN_UPDATE_SERVER").value_or(Stored(stored, "UpdateServer").value_or(kDefaultUpdateServer));
    settings.simulatorDir = Environment("QUARN_SIM_DIR");
    if (!settings.simulatorDir) settings.simulatorDir = Stored(stored, "SimulatorDir");
    settings.usbIds = Environment("QUARN_USB_IDS");
    if (!settings.usbIds) settings.usbIds = Stored(stored, "UsbIds");
    settings.updateKey = Environment("QUARN_UPDATE_KEY");
    if (!settings.updateKey) settings.updateKey = Stored(stored, "UpdateKey");
    if (auto stall = Environment("QUARN_STALL_SECONDS")) {
        const unsigned long seconds = std::strtoul(stall->c_str(), nullptr, 10);
        if (seconds > 0 && seconds < 3600) settings.stallSeconds = static_cast<unsigned>(seconds);
    }
    // A value that is no sensible time falls back to the next source, and at last to the
    // default, rather than leaving a Quarn that stops answering unbounded or one that is
    // merely busy cut short.
    if (auto seconds = Seconds(Environment("QUARN_WRITE_STALL_SECONDS"))) {
        settings.writeStallSeconds = *seconds;
    } else if (auto kept = Seconds(Stored(stored, "WriteStallSeconds"))) {
        settings.writeStallSeconds = *kept;
    }
    return settings;
}
