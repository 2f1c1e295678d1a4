// The write stall time as the Linux programs read it: from QUARN_WRITE_STALL_SECONDS, else
// from the stored WriteStallSeconds, else 60; a value that is no sensible time is passed
// over rather than taken.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "app/settings_file_format.h"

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

// The settings format as the programs check it: what Qt itself writes is in it, whatever
// the values, and what Qt merely reads without an error is not necessarily.
TEST(SettingsFileFormat, WhatQtWritesIsInItAndWhatItOnlyPassesOverIsNot)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString path = home.filePath(QStringLiteral("written.conf"));
    {
        QSettings written(path, QSettings::IniFormat);
        written.setValue(QStringLiteral("UpdateServer"), QStringLiteral("http://host:8080/"));
        written.setValue(QStringLiteral("UsbIds"),
                         QStringList{QStringLiteral("1209:0001"), QStringLiteral("abcd:ef01")});
        written.setValue(QStringLiteral("Text"),
                         QStringLiteral("one\ntwo\tthree \"quoted\" back\\slash = ; # [x]\x1b"));
        written.setValue(QStringLiteral("Letters"), QString::fromUtf8("Ünïcödé 日本語 العربية"));
        written.setValue(QStringLiteral("Bytes"), QByteArray("\x00\x01\xff\n", 4));
        written.setValue(QStringLiteral("Long"), QString(5000, QLatin1Char('x')));
        written.setValue(QStringLiteral("Group/Key"), 42);
        written.setValue(QStringLiteral("key with spaces"), QString());
        written.sync();
        ASSERT_EQ(written.status(), QSettings::NoError);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(IsSettingsFileFormat(std::string_view(content.constData(), static_cast<std::size_t>(content.size()))))
        << content.constData();

    const struct {
        std::string_view content;
        bool inFormat;
    } cases[] = {
        {"", true},
        {"; a comment\n# another\n\n[General]\r\nUpdateServer = host\r\n", true},
        {"\xef\xbb\xbf[General]\nUpdateServer=host\n", true},
        {"[General]\nText=first \\\n  and more\n", true},
        {"[General\nUpdateServer=host\n", false},
        {"[General]\nstray words\n", false},
        {"[General]\n=value\n", false},
        {"[General]\nUpdateServer=\xff\xfe\n", false},
        {std::string_view("[General]\nUpdateServer=a\0b\n", 26), false},
        {"[General]\nUpdateServer=a\x1b[31m\n", false},
        // Bytes that Qt's reader takes without an error (as about one file of random
        // bytes in twenty): read as settings, they would set what no one chose.
        {"\x3d\xb6\x7d\x5a\xef\x55\x93\xbf\x54\x74\x03\x8d\x23\xab\xed\x07\x1a\x27\xc5\xc6\x18\x98\xeb\xd5\x45\xe9"
         "\x18\xaa\x2a\x41",
         false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSettingsFileFormat(c.content), c.inFormat) << c.content;
}

}  // namespace
