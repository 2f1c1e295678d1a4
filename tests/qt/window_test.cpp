/*
 * Opens the updater's window against a simulated Quarn and a local update server, and checks what
 * it shows from waiting for a device to the finished update, and when it may be closed. A test
 * starts its peers first and then the window, since the window takes the server's address when it
 * is made. It then acts as a user would and waits in Qt's event loop for the state to change. The
 * snapshots tell what the window showed on the way, and the record file tells which writes reached
 * the device.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "core/texts.h"
#include "device_writes.h"
#include "front_end_peers.h"
#include "qt/dialog_qt.h"
#include "sim_process.h"
#include "update_server_process.h"
#include "window_driver.h"

namespace {

// The proxy variables of this process for one test: only http_proxy, when given.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& httpProxy)
    {
        for (const char* name : kNames) {
            // The value is copied before unsetenv, after which the pointer from getenv may no
            // longer hold. A variable that is set but empty is saved too and comes back as empty.
            if (const char* value = std::getenv(name)) m_saved.emplace_back(name, value);
            unsetenv(name);
        }
        if (!httpProxy.empty()) setenv("http_proxy", httpProxy.c_str(), 1);
    }
    ~ProxyEnvironment()
    {
        // http_proxy may not have been set before, and then nothing in m_saved would replace the
        // test's value.
        unsetenv("http_proxy");
        for (const auto& [name, value] : m_saved) setenv(name.c_str(), value.c_str(), 1);
    }
    // A copy would put the saved values back a second time, perhaps in the middle of another test.
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    std::vector<std::pair<std::string, std::string>> m_saved;
};

bool Installed(const std::string& program)
{
    // Looks in fixed folders and not in PATH, which for an ordinary user often lacks the sbin
    // folders where proxies are installed.
    for (const char* folder : {"/usr/sbin/", "/usr/bin/", "/usr/local/sbin/", "/usr/local/bin/"})
        if (access((folder + program).c_str(), X_OK) == 0) return true;
    return false;
}

}  // namespace

// The window's main road and its closing rules, against quarn-sim and the local update
// server. The faults along the road are the rows of fault_matrix_test.cpp.
class WindowTest : public QObject {
    Q_OBJECT

private:
    // One folder serves all tests of the class, so whatever a test leaves in it is still there for
    // the next.
    TempDir m_simDir;
    std::unique_ptr<UpdateServerProcess> m_server;
    std::unique_ptr<WindowDriver> m_driver;

    std::int32_t state() { return m_driver->state(); }
    QString text(Control c) { return m_driver->text(c); }
    std::vector<Control> visibleControls() { return m_driver->visibleControls(); }

    // Call it before openWindow when the test needs a server, as the address is known only once
    // the server is made.
    void startServer(const std::vector<std::string>& arguments) { m_server = StartUpdateServer(arguments); }

    void openWindow(std::optional<std::string> server = std::nullopt, unsigned stallSeconds = 2)
    {
        // Without a server: an address where nothing listens.
        m_driver = std::make_unique<WindowDriver>(
            PeerSettings(server.value_or("127.0.0.1:9"), m_simDir.path(), stallSeconds, 2));
        QVERIFY(m_driver->open());
    }

    // A record file of the running test's own: the folder outlives each test.
    std::string recordFile() const { return m_simDir.path() + "/" + QTest::currentTestFunction() + ".txt"; }

    void screenshot(const char* name) { QVERIFY(m_driver->screenshot(QLatin1String(name))); }

    // Compares the whole list of visible controls, so a button or progress bar left showing fails
    // as much as a missing picture.
    void verifyAwaitingDevice()
    {
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::StatusText, Control::Picture}));
        QCOMPARE(text(Control::StatusText), Q(texts::kAwaitingDevice));
    }
    void verifyDeviceReady()
    {
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::StatusText, Control::UpdateButton}));
        QCOMPARE(text(Control::StatusText), Q(texts::kDeviceReady));
        QCOMPARE(text(Control::UpdateButton), Q(texts::kUpdateButton));
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failed one. The
    // window goes first, so its worker has ended before the server does. The test's SimProcess is
    // a local variable and is gone by then.
    void cleanup()
    {
        m_driver.reset();
        m_server.reset();
    }

    void followsTheQuarnAtTheTimer()
    {
        openWindow();
        // No waiting here: open() returns only after the window has looked for a Quarn once.
        QCOMPARE(state(), AwaitingDevice);
        verifyAwaitingDevice();
        QCOMPARE(m_driver->window().windowTitle(), QStringLiteral("Quarn Updater"));
        QTRY_VERIFY(!m_driver->window().windowIcon().isNull());
        screenshot("awaiting-device");

        {
            // The inner block is the time the Quarn is plugged in: at its end the simulator goes
            // away, and the window must return to waiting by itself.
            SimProcess sim(m_simDir.path(), {});
            QVERIFY(sim.ready());
            QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceReady, 3000);
            verifyDeviceReady();
            screenshot("device-ready");
        }
        QTRY_COMPARE_WITH_TIMEOUT(state(), AwaitingDevice, 3000);
        verifyAwaitingDevice();
    }

    void opensReadyWhenTheQuarnIsAlreadyThere()
    {
        // Started before the window, so the very first look must find it. That is why the state is
        // compared at once and not waited for.
        SimProcess sim(m_simDir.path(), {});
        QVERIFY(sim.ready());
        openWindow();
        QCOMPARE(state(), DeviceReady);
        verifyDeviceReady();
    }

    void updatesTheQuarnFromTheButtonToDone()
    {
        // 1024 + 614400 + 100 = 615524 bytes, which is no multiple of 2048, so the end of the
        // update is not a full 2048-byte piece.
        const std::uint32_t size = 1024 + 300 * 2048 + 100;
        startServer({"--size", std::to_string(size)});
        const std::string record = recordFile();
        SimProcess sim(m_simDir.path(), {"--record", record});
        QVERIFY(sim.ready());
        openWindow(m_server->server());
        QCOMPARE(state(), DeviceReady);

        QTest::keyClick(&m_driver->window(), Qt::Key_Return);  // Enter is the update action
        // keyClick delivers the key before it returns, so the state must already have changed.
        QCOMPARE(state(), Downloading);
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::DownloadProgress, Control::UpdateProgress,
                                                          Control::DownloadText, Control::UpdateText}));
        // The counts further down prove this: one DownloadBegin, one UpdateBegin and one request
        // at the server.
        QTest::keyClick(&m_driver->window(), Qt::Key_Return);  // a second press starts nothing
        QTRY_COMPARE_WITH_TIMEOUT(state(), Finished, 20000);
        screenshot("finished");
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::StatusText, Control::UpdateButton}));
        QCOMPARE(text(Control::StatusText), Q(texts::kFinished));
        QCOMPARE(text(Control::UpdateButton), Q(texts::kDoneButton));

        // The window at each notification.
        const std::vector<Snapshot>& snapshots = m_driver->snapshots();
        // front() and back() below need at least one element.
        QVERIFY(!snapshots.empty());
        QCOMPARE(snapshots.front().notification, Notification::DownloadBegin);
        QCOMPARE(snapshots.front().downloadBar, 0);
        QCOMPARE(snapshots.front().downloadLine, Q(texts::kDownloading));
        int downloadBegins = 0, updateBegins = 0;
        // Starts again from 0 at each begin, so within a stage the values must rise strictly: 1,
        // 2, 5 passes, while 1, 2, 2 or a first value of 0 fails.
        std::uint32_t lastPercentage = 0;
        for (const Snapshot& s : snapshots) {
            switch (s.notification) {
            case Notification::DownloadBegin:
                ++downloadBegins;
                lastPercentage = 0;
                break;
            case Notification::DownloadProgress:
                QCOMPARE(s.state, Downloading);
                QCOMPARE(s.downloadBar, static_cast<int>(s.value));
                QVERIFY(s.value > lastPercentage);
                lastPercentage = s.value;
                break;
            case Notification::DownloadComplete:
                // In a run that succeeds the download ends with the value 1, but the update with
                // 0.
                QCOMPARE(s.value, 1u);
                QCOMPARE(s.downloadBar, 100);
                QCOMPARE(s.downloadLine, Q(texts::kDownloadComplete));
                break;
            case Notification::UpdateBegin:
                ++updateBegins;
                lastPercentage = 0;
                QCOMPARE(s.state, Updating);
                QCOMPARE(s.updateBar, 0);
                QCOMPARE(s.updateLine, Q(texts::kUpdating));
                QCOMPARE(s.downloadLine, Q(texts::kDownloadComplete));
                break;
            case Notification::UpdateProgress:
                QCOMPARE(s.state, Updating);
                QCOMPARE(s.updateBar, static_cast<int>(s.value));
                // Progress stops at 99: the bar reaches 100 only with UpdateComplete, when the
                // state is Finished as well.
                QVERIFY(s.value > lastPercentage && s.value <= 99);
                lastPercentage = s.value;
                break;
            case Notification::UpdateComplete:
                QCOMPARE(s.value, 0u);
                QCOMPARE(s.state, Finished);
                QCOMPARE(s.updateBar, 100);
                break;
            }
        }
        QCOMPARE(downloadBegins, 1);
        QCOMPARE(updateBegins, 1);
        QCOMPARE(snapshots.back().notification, Notification::UpdateComplete);
        // UpdateBegin reset the value and UpdateComplete leaves it alone, so this is the last
        // update progress reported.
        QCOMPARE(lastPercentage, 99u);

        // One request, and the device took the whole update write for write: the
        // header's 20 bytes, then the body.
        QCOMPARE(m_server->requestCount(), 1);
        QCOMPARE(RecordedWrites(record), ProtocolWrites(GeneratedUpdate(size)));

        // The spy must exist before the click, because the window closes and emits finished while
        // the click is being handled.
        QSignalSpy finished(&m_driver->window(), &QDialog::finished);
        m_driver->pressButton();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!m_driver->window().isVisible());
    }

    // The whole road through a proxy named by http_proxy (squid holds its connections
    // open, tinyproxy closes them), and through a chain of redirects.
    void updatesThroughTheNetworkBetween_data()
    {
        // An empty proxy means a direct connection. Any other value is both the program looked for
        // on the machine and the argument given to the proxy script.
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("scenario");
        QTest::newRow("squid") << "squid"
                               << "ok";
        QTest::newRow("tinyproxy") << "tinyproxy"
                                   << "ok";
        QTest::newRow("squid and a chain of redirects") << "squid"
                                                        << "redirect-chain";
        QTest::newRow("a chain of redirects") << ""
                                              << "redirect-chain";
    }
    void updatesThroughTheNetworkBetween()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, scenario);
        const std::string kind = proxy.toStdString();
        // Checked before any process starts, so a machine without the proxy skips the row and does
        // not fail it.
        if (!kind.empty() && !Installed(kind))
            QSKIP(qPrintable(proxy + " is not installed (Debian package " + proxy + ")"));
        std::unique_ptr<UpdateServerProcess> proxyPeer;
        if (!kind.empty())
            proxyPeer = std::make_unique<UpdateServerProcess>(QUARN_PYTHON, QUARN_PROXY_PEER_SCRIPT,
                                                              std::vector<std::string>{kind});
        // Made after the proxy, whose address it needs, and before the window opens. Locals end in
        // reverse order, so the old variables are back before the proxy stops.
        ProxyEnvironment environment(proxyPeer ? "http://" + proxyPeer->server() : std::string());

        const std::uint32_t size = 1024 + 200 * 2048 + 7;
        startServer({"--size", std::to_string(size), "--scenario", scenario.toStdString()});
        // All rows run in the same function, so recordFile() alone would give them one file. The
        // tag keeps them apart, as in "updatesThroughTheNetworkBetween.txt-squid".
        const std::string record = recordFile() + "-" + QTest::currentDataTag();
        SimProcess sim(m_simDir.path(), {"--record", record});
        QVERIFY(sim.ready());
        openWindow(m_server->server(), 10);
        m_driver->pressButton();
        QTRY_COMPARE_WITH_TIMEOUT(state(), Finished, 30000);
        QCOMPARE(text(Control::StatusText), Q(texts::kFinished));
        // Neither proxy nor redirects may change the bytes: the device must get the same writes as
        // over a direct connection.
        QCOMPARE(RecordedWrites(record), ProtocolWrites(GeneratedUpdate(size)));
        // The request went through the proxy: it names itself in a Via line.
        if (proxyPeer)
            QVERIFY2(m_server->lastRequest().find("Via:") != std::string::npos, m_server->lastRequest().c_str());
    }

    // A Quarn that stops answering mid-write: closing is refused until the write gives up.
    void closingIsRefusedWhileTheQuarnIsWritten()
    {
        startServer({"--size", "5000"});
        const std::string record = recordFile();
        SimProcess sim(m_simDir.path(), {"--stall", "--record", record});
        QVERIFY(sim.ready());
        openWindow(m_server->server());
        m_driver->pressButton();
        // Closing is refused only from this state on; during the download it would simply close
        // the window.
        QTRY_COMPARE_WITH_TIMEOUT(state(), Updating, 10000);
        screenshot("updating");

        m_driver->window().reject();  // the close box or Escape
        QVERIFY(m_driver->window().isVisible());
        QMessageBox* notice = nullptr;
        // reject() has already returned, so the notice does not block it. It is found as a child
        // of the window, and may take a moment to appear.
        QTRY_VERIFY_WITH_TIMEOUT(
            (notice = qobject_cast<QMessageBox*>(m_driver->window().findChild<QMessageBox*>())) != nullptr, 2000);
        QCOMPARE(notice->text(), Q(texts::kCloseRefused));
        notice->accept();

        // The stalled write gives up after the write stall time; then closing works.
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 15000);
        QCOMPARE(text(Control::StatusText), Q(texts::UpdateFailureText(UpdateResult::StoppedAnswering)));
        // The stalled simulator recorded no write, so the failure came before it took anything.
        QCOMPARE(RecordedWrites(record), std::vector<Write>{});
        m_driver->window().reject();
        QVERIFY(!m_driver->window().isVisible());
    }

    void closingDuringADownloadEndsAtOnce()
    {
        // The server stalls in the middle of the transfer, so the worker is still busy when the
        // window closes.
        startServer({"--scenario", "stall"});
        const std::string record = recordFile();
        SimProcess sim(m_simDir.path(), {"--record", record});
        QVERIFY(sim.ready());
        openWindow(m_server->server(), 30);  // the stall time-out is not what ends it
        m_driver->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->snapshots().empty(), 5000);  // the body has begun
        screenshot("downloading");
        // Nothing has been written to the Quarn yet, so the window closes without a notice.
        m_driver->window().reject();
        QVERIFY(!m_driver->window().isVisible());
        // Tearing down cancels the stalled transfer and joins the worker at once; a hang
        // here is the fault (ctest's time-out reports it).
        const auto took = m_driver->end();
        // Three seconds is far below the 30 given to openWindow, so a teardown that merely waited
        // for the stall time-out would fail here.
        QVERIFY2(took < std::chrono::seconds(3), qPrintable(QString::number(took.count()) + " ms"));
        // An abandoned download must leave the device untouched.
        QCOMPARE(RecordedWrites(record), std::vector<Write>{});
    }
};

// Supplies main() with a QApplication, which the widgets need before the first test opens a
// window.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
