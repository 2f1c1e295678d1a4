#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "../device/sim_process.h"
#include "device_writes.h"
#include "shell/dialog.h"
#include "shell/dialog_qt.h"
#include "shell/texts.h"
#include "update_server_process.h"
#include "window_driver.h"

// The window's main road and its closing rules, against quarn-sim and the local update
// server. The faults along the road are the rows of fault_matrix_test.cpp.
class WindowTest : public QObject {
    Q_OBJECT

private:
    TempDir simDir_;
    std::unique_ptr<UpdateServerProcess> server_;
    std::unique_ptr<WindowDriver> driver_;

    std::int32_t state() { return driver_->state(); }
    QString text(Control c) { return driver_->text(c); }
    std::vector<Control> visibleControls() { return driver_->visibleControls(); }

    void startServer(const std::vector<std::string>& arguments)
    {
        server_ = std::make_unique<UpdateServerProcess>(QUARN_PYTHON, QUARN_UPDATE_SERVER_SCRIPT, arguments);
    }

    void openWindow(std::optional<std::string> server = std::nullopt, unsigned stallSeconds = 2)
    {
        UpdaterSettings settings;
        settings.updateServer = server.value_or("127.0.0.1:9");  // nothing listens there
        settings.simulatorDir = simDir_.path();
        settings.stallSeconds = stallSeconds;
        settings.writeStallSeconds = 2;
        driver_ = std::make_unique<WindowDriver>(settings);
        QVERIFY(driver_->open());
    }

    // A record file of the running test's own: the folder outlives each test.
    std::string recordFile() const
    {
        return simDir_.path() + "/" + QTest::currentTestFunction() + ".txt";
    }

    void screenshot(const char* name) { QVERIFY(driver_->screenshot(QLatin1String(name))); }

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
    void cleanup()
    {
        driver_.reset();
        server_.reset();
    }

    void followsTheQuarnAtTheTimer()
    {
        openWindow();
        QCOMPARE(state(), AwaitingDevice);
        verifyAwaitingDevice();
        QCOMPARE(driver_->window().windowTitle(), QStringLiteral("Quarn Updater"));
        QVERIFY(!driver_->window().windowIcon().isNull());
        screenshot("awaiting-device");

        {
            SimProcess sim(simDir_.path(), {});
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
        SimProcess sim(simDir_.path(), {});
        QVERIFY(sim.ready());
        openWindow();
        QCOMPARE(state(), DeviceReady);
        verifyDeviceReady();
    }

    void updatesTheQuarnFromTheButtonToDone()
    {
        const std::uint32_t size = 1024 + 300 * 2048 + 100;
        startServer({"--size", std::to_string(size)});
        const std::string record = recordFile();
        SimProcess sim(simDir_.path(), {"--record", record});
        QVERIFY(sim.ready());
        openWindow(server_->server());
        QCOMPARE(state(), DeviceReady);

        QTest::keyClick(&driver_->window(), Qt::Key_Return);  // Enter is the update action
        QCOMPARE(state(), Downloading);
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::DownloadProgress, Control::UpdateProgress,
                                                          Control::DownloadText, Control::UpdateText}));
        QTest::keyClick(&driver_->window(), Qt::Key_Return);  // a second press starts nothing
        QTRY_COMPARE_WITH_TIMEOUT(state(), Finished, 20000);
        screenshot("finished");
        QCOMPARE(visibleControls(), (std::vector<Control>{Control::StatusText, Control::UpdateButton}));
        QCOMPARE(text(Control::StatusText), Q(texts::kFinished));
        QCOMPARE(text(Control::UpdateButton), Q(texts::kDoneButton));

        // The window at each notification.
        const std::vector<Snapshot>& snapshots = driver_->snapshots();
        QVERIFY(!snapshots.empty());
        QCOMPARE(snapshots.front().notification, Notification::DownloadBegin);
        QCOMPARE(snapshots.front().downloadBar, 0);
        QCOMPARE(snapshots.front().downloadLine, Q(texts::kDownloading));
        int downloadBegins = 0, updateBegins = 0;
        std::uint32_t lastPercentage = 0;
        for (const Snapshot& s : snapshots) {
            switch (s.notification) {
            case Notification::DownloadBegin: ++downloadBegins; lastPercentage = 0; break;
            case Notification::DownloadProgress:
                QCOMPARE(s.state, Downloading);
                QCOMPARE(s.downloadBar, static_cast<int>(s.value));
                QVERIFY(s.value > lastPercentage);
                lastPercentage = s.value;
                break;
            case Notification::DownloadComplete:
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
        QCOMPARE(lastPercentage, 99u);

        // One request, and the device took the whole update write for write: the
        // header's 20 bytes, then the body.
        QCOMPARE(server_->requestCount(), 1);
        QCOMPARE(RecordedWrites(record), ProtocolWrites(GeneratedUpdate(size)));

        QSignalSpy finished(&driver_->window(), &QDialog::finished);
        driver_->pressButton();
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!driver_->window().isVisible());
    }

    // A Quarn that stops answering mid-write: closing is refused until the write gives up.
    void closingIsRefusedWhileTheQuarnIsWritten()
    {
        startServer({"--size", "5000"});
        const std::string record = recordFile();
        SimProcess sim(simDir_.path(), {"--stall", "--record", record});
        QVERIFY(sim.ready());
        openWindow(server_->server());
        driver_->pressButton();
        QTRY_COMPARE_WITH_TIMEOUT(state(), Updating, 10000);
        screenshot("updating");

        driver_->window().reject();  // the close box or Escape
        QVERIFY(driver_->window().isVisible());
        QMessageBox* notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (notice = qobject_cast<QMessageBox*>(driver_->window().findChild<QMessageBox*>())) != nullptr, 2000);
        QCOMPARE(notice->text(), Q(texts::kCloseRefused));
        notice->accept();

        // The stalled write gives up after the write stall time; then closing works.
        QTRY_VERIFY_WITH_TIMEOUT(!driver_->workerRunning(), 15000);
        QCOMPARE(text(Control::StatusText), Q(texts::UpdateFailureText(UpdateResult::StoppedAnswering)));
        QCOMPARE(RecordedWrites(record), std::vector<Write>{});
        driver_->window().reject();
        QVERIFY(!driver_->window().isVisible());
    }

    void closingDuringADownloadEndsAtOnce()
    {
        startServer({"--scenario", "stall"});
        const std::string record = recordFile();
        SimProcess sim(simDir_.path(), {"--record", record});
        QVERIFY(sim.ready());
        openWindow(server_->server(), 30);  // the stall time-out is not what ends it
        driver_->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(!driver_->snapshots().empty(), 5000);  // the body has begun
        screenshot("downloading");
        driver_->window().reject();
        QVERIFY(!driver_->window().isVisible());
        // Tearing down cancels the stalled transfer and joins the worker at once; a hang
        // here is the fault (ctest's time-out reports it).
        const auto took = driver_->end();
        QVERIFY2(took < std::chrono::seconds(3), qPrintable(QString::number(took.count()) + " ms"));
        QCOMPARE(RecordedWrites(record), std::vector<Write>{});
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
