// The write stall time as the Linux programs read it: from QUARN_WRITE_STALL_SECONDS, else
// from the stored WriteStallSeconds, else 60; a value that is no sensible time is passed
// over rather than taken.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include "window/settings.h"

namespace {

struct Case {
    const char* environment;  // nullptr: unset
    const char* stored;       // nullptr: none
    unsigned expected;
};

TEST(SettingsQt, WriteStallSecondsFromTheEnvironmentTheStoredSettingsOrTheDefault)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // Before the first QSettings: Qt takes the settings folder from here once.
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);

    const Case cases[] = {
        {nullptr, nullptr, 60},
        {"5", nullptr, 5},
        {"3599", nullptr, 3599},
        {nullptr, "90", 90},
        {"7", "90", 7},
        // Nonsense is passed over: to the stored setting, else to the default.
        {"0", nullptr, 60},
        {"3600", nullptr, 60},
        {"-5", nullptr, 60},
        {"5s", nullptr, 60},
        {"soon", "90", 90},
        {"", "90", 90},
        {nullptr, "0", 60},
        {nullptr, "a minute", 60},
        {"4294967301", nullptr, 60},  // 5 more than 32 bits hold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("environment ") + (c.environment ? c.environment : "(unset)") + ", stored " +
                     (c.stored ? c.stored : "(none)"));
        {
            QSettings stored(QString::fromLatin1(kSettingsHome), QString::fromLatin1(kSettingsApplication));
            if (c.stored) {
                stored.setValue(QStringLiteral("WriteStallSeconds"), QString::fromLatin1(c.stored));
            } else {
                stored.remove(QStringLiteral("WriteStallSeconds"));
            }
            stored.sync();
        }
        if (c.environment) {
            setenv("QUARN_WRITE_STALL_SECONDS", c.environment, 1);
        } else {
            unsetenv("QUARN_WRITE_STALL_SECONDS");
        }
        EXPECT_EQ(ReadUpdaterSettings().writeStallSeconds, c.expected);
    }
    unsetenv("QUARN_WRITE_STALL_SECONDS");
}

}  // namespace
