#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accessibility_recorder.h"
#include "app/dialog.h"
#include "core/texts.h"
#include "device_writes.h"
#include "front_end_peers.h"
#include "qt/dialog_qt.h"
#include "sim_process.h"
#include "update_server_process.h"
#include "window_driver.h"

Q_DECLARE_METATYPE(Control)
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// The texts a screen reader was given, in order: the new names of the window's text lines
// while they were on the screen. A change to a hidden line is not counted: a reader passes
// over it.
QStringList Announced(const AccessibilityRecorder& recorder, const QuarnUpdaterWindow& window)
{
    QStringList texts;
    for (const AccessibilityRecorder::Heard& heard : recorder.heard()) {
        const auto* label = qobject_cast<const QLabel*>(heard.object.data());
        if (heard.type != QAccessible::NameChanged || label == nullptr || label->window() != &window) continue;
        if (heard.visible) texts << heard.name;
    }
    return texts;
}

// Whether `expected` appears in `heard` in that order (other texts may come between).
bool InOrder(const QStringList& heard, const QStringList& expected, QString* missing)
{
    qsizetype at = 0;
    for (const QString& text : expected) {
        at = heard.indexOf(text, at);
        if (at < 0) {
            *missing = text;
            return false;
        }
        ++at;
    }
    return true;
}

}  // namespace

// The window with a screen reader and with the keyboard alone, against quarn-sim and the
// local update server.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    TempDir m_simDir;
    std::unique_ptr<UpdateServerProcess> m_server;
    std::unique_ptr<WindowDriver> m_driver;
    std::unique_ptr<AccessibilityRecorder> m_recorder;

    std::int32_t state() { return m_driver->state(); }
    QuarnUpdaterWindow& window() { return m_driver->window(); }
    QPushButton* button() { return qobject_cast<QPushButton*>(window().control(Control::UpdateButton)); }

    void openWindow(const std::string& server = "127.0.0.1:9")
    {
        m_driver = std::make_unique<WindowDriver>(PeerSettings(server, m_simDir.path(), 5, 2));
        QVERIFY(m_driver->open());
        QVERIFY(QTest::qWaitForWindowActive(&window()));
    }

    // A key as the keyboard sends it: to the widget with the focus, else the active window.
    void press(Qt::Key key)
    {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = QApplication::activeWindow();
        QVERIFY2(target != nullptr, "no widget takes the keyboard");
        QTest::keyClick(target, key);
    }

private slots:
    void initTestCase()
    {
        m_recorder = std::make_unique<AccessibilityRecorder>();
        QVERIFY2(m_recorder->active(), "accessibility cannot be switched on for this platform");
    }

    void cleanup()
    {
        m_driver.reset();
        m_server.reset();
        m_recorder->clear();
    }

    // What a screen reader finds on each control.
    void controlsSayWhatTheyAre_data()
    {
        QTest::addColumn<Control>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("picture") << Control::Picture << QAccessible::Graphic << Q(texts::kPictureName)
                                 << Q(texts::kPictureDescription);
        QTest::newRow("status line") << Control::StatusText << QAccessible::StaticText << Q(texts::kAwaitingDevice)
                                     << Q(texts::kStatusDescription);
        QTest::newRow("download bar") << Control::DownloadProgress << QAccessible::ProgressBar
                                      << Q(texts::kDownloadBarName) << Q(texts::kDownloadBarDescription);
        QTest::newRow("device write bar") << Control::UpdateProgress << QAccessible::ProgressBar
                                          << Q(texts::kUpdateBarName) << Q(texts::kUpdateBarDescription);
        QTest::newRow("button") << Control::UpdateButton << QAccessible::Button << Q(texts::kUpdateButton) << QString();
    }
    void controlsSayWhatTheyAre()
    {
        QFETCH(Control, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        QFETCH(QString, description);
        openWindow();  // no Quarn: the status line asks for one
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window().control(control));
        QVERIFY(iface != nullptr && iface->isValid());
        QCOMPARE(iface->role(), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Description), description);
        QCOMPARE(iface->parent()->object(), &window());
        if (control == Control::UpdateButton) {
            QVERIFY(iface->state().defaultButton);
            QVERIFY(iface->state().focusable);
        }
    }

    // Every state the window enters reaches a screen reader as the new text of a line on
    // the screen, in the order the user sees them; so does a failure.
    void announcesEachStateItEnters_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<QStringList>("ending");
        QTest::newRow("the update completes") << QStringList{} << QStringList{Q(texts::kUpdating), Q(texts::kFinished)};
        QTest::newRow("the Quarn stops answering")
            << QStringList{"--stall"}
            << QStringList{Q(texts::kUpdating), Q(texts::kDeviceReady),
                           Q(texts::UpdateFailureText(UpdateResult::StoppedAnswering))};
    }
    void announcesEachStateItEnters()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(QStringList, ending);
        m_server = StartUpdateServer({"--size", "40000"});
        openWindow(m_server->server());
        QCOMPARE(state(), AwaitingDevice);

        std::vector<std::string> options;
        for (const QString& option : simOptions) options.push_back(option.toStdString());
        SimProcess sim(m_simDir.path(), options);
        QVERIFY(sim.ready());
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceReady, 3000);
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(state() != Downloading && state() != Updating && !m_driver->workerRunning(), 20000);

        QStringList expected{Q(texts::kAwaitingDevice),   Q(texts::kDeviceReady), Q(texts::kDownloadNotStarted),
                             Q(texts::kUpdateNotStarted), Q(texts::kDownloading), Q(texts::kDownloadComplete)};
        expected << ending;
        const QStringList heard = Announced(*m_recorder, window());
        QString missing;
        QVERIFY2(InOrder(heard, expected, &missing),
                 qPrintable("not announced in order: \"" + missing + "\"; heard: " + heard.join(" | ")));
        // After a failure the keyboard lands on the button again, ready for a new attempt.
        if (state() == DeviceReady) QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), button(), 2000);
    }

    // From a connected Quarn to "Done!" with the keyboard alone: Enter starts the update;
    // while the Quarn is written, Escape asks to close, the refusal is read and dismissed
    // with Enter, and the keyboard is back in the window; Enter on "Done!" ends.
    void updatesWithTheKeyboardAlone()
    {
        const std::uint32_t size = 1024 + 150 * 2048 + 11;
        m_server = StartUpdateServer({"--size", std::to_string(size)});
        const std::string record = m_simDir.path() + "/keyboard.txt";
        // Slow enough writes to act while the Quarn is written.
        SimProcess sim(m_simDir.path(), {"--record", record, "--write-delay-us", "20000"});
        QVERIFY(sim.ready());
        openWindow(m_server->server());
        QCOMPARE(state(), DeviceReady);
        QCOMPARE(QApplication::focusWidget(), button());
        QVERIFY(button()->isDefault());

        press(Qt::Key_Return);
        QCOMPARE(state(), Downloading);
        // The hidden button holds no focus, and Enter starts nothing beside the running update.
        QVERIFY(QApplication::focusWidget() != button());
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(state(), Updating, 10000);
        press(Qt::Key_Return);

        press(Qt::Key_Escape);
        QMessageBox* notice = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notice = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr,
                                 3000);
        QCOMPARE(notice->text(), Q(texts::kCloseRefused));
        QTRY_VERIFY_WITH_TIMEOUT(
            QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == notice, 3000);
        QSignalSpy dismissed(notice, &QDialog::finished);
        press(Qt::Key_Return);
        QCOMPARE(dismissed.count(), 1);
        // Offscreen there is no window manager to hand the activation back to the window once
        // the notice has gone, as a desktop does; the test does it in its place.
        window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        QVERIFY(QApplication::focusWidget() != nullptr && QApplication::focusWidget()->window() == &window());
        QVERIFY(window().isVisible());
        QCOMPARE(state(), Updating);

        QTRY_COMPARE_WITH_TIMEOUT(state(), Finished, 30000);
        QCOMPARE(button()->text(), Q(texts::kDoneButton));
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), button(), 2000);
        QCOMPARE(RecordedWrites(record), ProtocolWrites(GeneratedUpdate(size)));

        QSignalSpy finished(&window(), &QDialog::finished);
        press(Qt::Key_Return);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
        QVERIFY(!window().isVisible());
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
