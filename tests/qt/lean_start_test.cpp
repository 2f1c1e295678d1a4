// The window paints before anything only an update needs is loaded: at its first paint,
// waiting for a Quarn, its process has mapped none of the update's libraries; the update
// module comes in right after, finds a Quarn that is already there at once, and updates it.
// A module that cannot be loaded is said on the status line, and nothing can be started.
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "core/texts.h"
#include "front_end_peers.h"
#include "qt/dialog_qt.h"
#include "qt/updater_app_qt.h"
#include "sim_process.h"
#include "update_server_process.h"
#include "window_driver.h"

namespace {

// The libraries only an update needs, as their files are named, and the module itself.
constexpr const char* kUpdateOnlyFiles[] = {"libcurl", "libssl.", "libcrypto.", "libusb-1.0", "update-services.so"};

// The lines of this process's memory map that name `part`.
std::vector<std::string> MappedFiles(const char* part)
{
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) found.push_back(line.substr(line.rfind(' ') + 1));
    return found;
}

// Every update-only file mapped now. libsystemd counts only without libdbus-1: Qt's own
// D-Bus library brings it into every Qt program, the minimal dialog's too.
std::vector<std::string> MappedUpdateOnlyFiles()
{
    std::vector<std::string> found;
    for (const char* part : kUpdateOnlyFiles)
        for (std::string& file : MappedFiles(part)) found.push_back(std::move(file));
    if (MappedFiles("libdbus-1").empty())
        for (std::string& file : MappedFiles("libsystemd")) found.push_back(std::move(file));
    return found;
}

// What the window's process had mapped, and the window's state, at its first paint.
class FirstPaintProbe : public QObject {
public:
    explicit FirstPaintProbe(QuarnUpdaterWindow& window) : m_window(window) { window.installEventFilter(this); }

    bool painted() const { return m_painted; }
    const std::vector<std::string>& mapped() const { return m_mapped; }
    std::int32_t state() const { return m_state; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            m_mapped = MappedUpdateOnlyFiles();
            m_state = m_window.logic().state();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QuarnUpdaterWindow& m_window;
    bool m_painted = false;
    std::vector<std::string> m_mapped;
    std::int32_t m_state = 0;
};

QString StatusText(QuarnUpdaterWindow& window)
{
    return qobject_cast<QLabel*>(window.control(Control::StatusText))->text();
}

}  // namespace

class LeanStartTest : public QObject {
    Q_OBJECT

private:
    TempDir m_simDir;

private slots:
    void paintsBeforeTheUpdateLibrariesAndThenUpdates()
    {
        const std::unique_ptr<UpdateServerProcess> server = StartUpdateServer({"--size", "70000"});
        SimProcess sim(m_simDir.path(), {});
        QVERIFY(sim.ready());
        UpdaterApplication app(PeerSettings(server->server(), m_simDir.path(), 5, 5));
        FirstPaintProbe probe(app.window());
        app.window().show();
        QVERIFY(QTest::qWaitFor([&] { return probe.painted(); }));
        QCOMPARE(probe.state(), AwaitingDevice);
        QCOMPARE(probe.mapped(), std::vector<std::string>{});

        // The Quarn that is already there is found as the services arrive, before the
        // window's next tick could have looked.
        QVERIFY(QTest::qWaitFor([&] { return app.servicesSettled(); }, 5000));
        QCOMPARE(app.window().logic().state(), DeviceReady);
        // The module and its libraries are in now: the map was read where they show.
        QVERIFY(!MappedFiles("update-services.so").empty());
        QVERIFY(!MappedFiles("libcurl").empty());

        QTest::keyClick(&app.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(app.window().logic().state(), Finished, 20000);
        QCOMPARE(StatusText(app.window()), Q(texts::kFinished));
    }

    void saysSoWhenTheModuleCannotBeLoaded_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reason");
        const QString notAModule = QString::fromStdString(m_simDir.path() + "/not-a-module.so");
        QFile file(notAModule);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int line = 0; line < 16; ++line) file.write("this is a text, not a shared object\n");
        file.close();
        QTest::newRow("missing") << QString::fromStdString(m_simDir.path() + "/missing/update-services.so")
                                 << QStringLiteral("No such file or directory");
        QTest::newRow("not a module") << notAModule << QStringLiteral("invalid ELF header");
    }
    void saysSoWhenTheModuleCannotBeLoaded()
    {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        SimProcess sim(m_simDir.path(), {});  // a Quarn that cannot be updated without the module
        QVERIFY(sim.ready());
        UpdaterApplication app(PeerSettings("127.0.0.1:9", m_simDir.path()), nullptr, module.toStdString());
        app.window().show();
        QVERIFY(QTest::qWaitFor([&] { return app.servicesSettled(); }, 5000));

        const QString status = StatusText(app.window());
        const std::string pattern(texts::kUpdatePartMissing.english);
        QVERIFY2(status.startsWith(Q(pattern.substr(0, pattern.find("%1")))), qPrintable(status));
        QVERIFY2(status.contains(module) && status.contains(reason), qPrintable(status));
        QCOMPARE(app.window().logic().state(), AwaitingDevice);
        QVERIFY(app.window().control(Control::UpdateButton)->isHidden());
        // The next ticks keep saying so, and nothing starts.
        QTest::qWait(1200);
        QCOMPARE(StatusText(app.window()), status);
        app.window().logic().OnOK();
        QCOMPARE(app.window().logic().state(), AwaitingDevice);
        QVERIFY(!app.window().logic().workerRunning());
    }
};

QTEST_MAIN(LeanStartTest)
#include "lean_start_test.moc"
