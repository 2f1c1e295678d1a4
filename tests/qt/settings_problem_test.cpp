#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "app/dialog.h"
#include "app/settings.h"
#include "core/texts.h"
#include "linux/termination_signals_linux.h"
#include "qt/dialog_qt.h"
#include "qt/updater_app_qt.h"
#include "sim_process.h"

// The program's start-up with a wrong setting: the window opens, names the setting in its
// status line, and looks for no Quarn, even with one attached.
class SettingsProblemTest : public QObject {
    Q_OBJECT

private slots:
    void aWrongSettingIsShownAndNothingIsContacted_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stall time") << "QUARN_STALL_SECONDS"
                                    << "1e9"
                                    << "The setting QUARN_STALL_SECONDS is \"1e9\", but it must be a whole number of "
                                       "seconds from 1 to 3599.";
        QTest::newRow("USB identifiers") << "QUARN_USB_IDS"
                                         << "garbage"
                                         << "The setting QUARN_USB_IDS is \"garbage\", but it must be USB identifiers "
                                            "as vvvv:pppp[,vvvv:pppp...] in hexadecimal.";
        QTest::newRow("server with a path") << "QUARN_UPDATE_SERVER"
                                            << "http://host/update"
                                            << "The setting QUARN_UPDATE_SERVER is \"http://host/update\"";
        // Brackets hold an IPv6 address: the network library would refuse this one later.
        QTest::newRow("IPv4 address in brackets") << "QUARN_UPDATE_SERVER"
                                                  << "[127.0.0.1]:8"
                                                  << "The setting QUARN_UPDATE_SERVER is \"[127.0.0.1]:8\"";
        // Bytes (in hexadecimal here) that Qt's own reader passes over without an error.
        QTest::newRow("settings file of random bytes")
            << "settings file"
            << "3db67d5aef5593bf5474038d23abed071a27c5c61898ebd545e918aa2a41"
            << "The settings file %1 cannot be read (it is not in the settings format), so none of its settings can "
               "be used.";
        // A byte order mark before the first section: the file is read, and its wrong value named.
        QTest::newRow("settings file with a byte order mark")
            << "settings file"
            << "efbbbf5b47656e6572616c5d0a5573624964733d676172626167650a"
            << "The setting UsbIds (in %1) is \"garbage\", but it must be USB identifiers";
        // An empty key does not turn the signature check off.
        QTest::newRow("empty UpdateKey") << "settings file"
                                         << "5b47656e6572616c5d0a5570646174654b65793d0a"
                                         << "The setting UpdateKey (in %1) is \"\", but it must be an ECDSA P-256 "
                                            "public key";
    }

    void aWrongSettingIsShownAndNothingIsContacted()
    {
        QFETCH(QString, variable);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TempDir simDir;
        TempDir config;
        SimProcess sim(simDir.path(), {});
        QVERIFY(sim.ready());
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::setenv("QUARN_SIM_DIR", simDir.path().c_str(), 1);
        // Qt keeps the settings folder it found first: the file goes where it looks now.
        const QString settingsFile =
            QSettings(QString::fromLatin1(kSettingsHome), QString::fromLatin1(kSettingsApplication)).fileName();
        if (variable == QLatin1String("settings file")) {
            QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray::fromHex(value.toLatin1()));
            file.close();
            expected.replace(QLatin1String("%1"), settingsFile);
        } else {
            ::setenv(variable.toLatin1().constData(), value.toUtf8().constData(), 1);
        }

        QString status;
        std::int32_t state = 0;
        // Two polls of the window's timer: a Quarn would have been found by then.
        QTimer::singleShot(2500, [&] {
            auto* window = qobject_cast<QuarnUpdaterWindow*>(QApplication::activeModalWidget());
            if (window != nullptr) {
                state = window->logic().state();
                status = qobject_cast<QLabel*>(window->control(Control::StatusText))->text();
                window->reject();
            }
        });
        TerminationSignals termination;
        CQuarnUpdaterApp app(termination);
        QVERIFY(!app.InitInstance());
        ::unsetenv(variable.toLatin1().constData());
        QFile::remove(settingsFile);

        QVERIFY2(status.startsWith(expected), qPrintable(status));
        // The attached Quarn was never looked for: a device check would have found it.
        QCOMPARE(state, std::int32_t{AwaitingDevice});
    }
};

QTEST_MAIN(SettingsProblemTest)
#include "settings_problem_test.moc"
