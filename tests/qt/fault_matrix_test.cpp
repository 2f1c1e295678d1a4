// What the window does when something goes wrong, end to end: the real window against
// quarn-sim and the local update server, one row per fault. Every row checks the text the
// user gets, that the Quarn took nothing or exactly what the protocol allows up to the
// fault, that the wait is bounded, and that a new attempt with the fault removed writes
// the whole update.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>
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

// 21 body writes, the last of 100 bytes.
constexpr std::uint32_t kUpdateSize = 1024 + 20 * 2048 + 100;
// How long any fault may take to reach the user, time-outs included.
constexpr qint64 kFaultLimitMs = 5000;

// Where the server fault lies.
enum class ServerFault {
    Scenario,     // in what the local update server answers
    RefusedPort,  // nothing listens on the server's port
    UnknownHost,  // the server's name does not resolve
};

// When the Quarn is unplugged, if at all.
enum class Removal {
    None,
    AtDownloadBegin,  // while the download runs, so that it is gone when the download completes
    AtUpdateBegin,    // after the window's last check, before the pipe is opened
};

std::string Number(qint64 n)
{
    return std::to_string(n);
}

}  // namespace

Q_DECLARE_METATYPE(ServerFault)
Q_DECLARE_METATYPE(Removal)

class FaultMatrixTest : public QObject {
    Q_OBJECT

private:
    TempDir m_dir;
    // One server for all rows, switched to each row's answer; a row that needs the port
    // closed has a server of its own.
    std::unique_ptr<UpdateServerProcess> m_sharedServer;
    std::unique_ptr<UpdateServerProcess> m_ownServer;
    UpdateServerProcess* m_server = nullptr;
    int m_requestsBefore = 0;
    std::unique_ptr<SimProcess> m_sim;
    std::string m_record;  // the record of the Quarn now attached
    int m_sims = 0;
    std::unique_ptr<WindowDriver> m_driver;

    // The shared server, answering as `scenario` says with an update of `size` bytes.
    void serve(const std::string& scenario, std::uint32_t size = kUpdateSize, const std::string& text = {})
    {
        m_server = m_sharedServer.get();
        m_server->setScenario(scenario, text, size);
        m_requestsBefore = m_server->requestCount();
    }
    int requests() { return m_server->requestCount() - m_requestsBefore; }

    // Attaches a simulated Quarn that records what it takes in a file of its own.
    bool attachQuarn(std::vector<std::string> options)
    {
        m_record = m_dir.path() + "/record-" + std::to_string(++m_sims) + ".txt";
        options.insert(options.end(), {"--record", m_record});
        m_sim = std::make_unique<SimProcess>(m_dir.path(), options);
        return m_sim->ready();
    }

    bool openWindow(const std::string& server, unsigned stallSeconds = 1, unsigned writeStallSeconds = 1)
    {
        m_driver = std::make_unique<WindowDriver>(PeerSettings(server, m_dir.path(), stallSeconds, writeStallSeconds));
        return m_driver->open();
    }

    void screenshotOfRow()
    {
        QString name = QString::fromLatin1(QTest::currentDataTag()).toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        QVERIFY(m_driver->screenshot(QStringLiteral("fault-") + name));
    }

    void verifyBackAt(std::int32_t state, const QString& status)
    {
        QCOMPARE(m_driver->state(), state);
        QCOMPARE(m_driver->text(Control::StatusText), status);
        if (state == DeviceReady) {
            QCOMPARE(m_driver->visibleControls(), (std::vector<Control>{Control::StatusText, Control::UpdateButton}));
            QCOMPARE(m_driver->text(Control::UpdateButton), Q(texts::kUpdateButton));
        } else {
            QCOMPARE(m_driver->visibleControls(), (std::vector<Control>{Control::StatusText, Control::Picture}));
        }
        for (const Snapshot& s : m_driver->snapshots()) QVERIFY2(s.state != Finished, "a failure was shown as success");
    }

    // With a healthy Quarn attached and the server answering, the button writes the
    // whole update.
    void verifyANewAttemptSucceeds()
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), DeviceReady, 3000);
        m_driver->pressButton();
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), Finished, 15000);
        QCOMPARE(m_driver->text(Control::StatusText), Q(texts::kFinished));
        QCOMPARE(RecordedWrites(m_record), ProtocolWrites(GeneratedUpdate(kUpdateSize)));
    }

private slots:
    void initTestCase() { m_sharedServer = StartUpdateServer({"--stall-seconds", "20"}); }

    void cleanup()
    {
        m_driver.reset();
        m_sim.reset();
        m_ownServer.reset();
    }

    void serverFault_data()
    {
        QTest::addColumn<ServerFault>("fault");
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");  // what the message box says
        QTest::addColumn<bool>("whole");       // the whole message, or a part of it
        QTest::addColumn<qint64>("leastMs");   // a time-out must fire, not something sooner

        const auto row = [](const char* name, ServerFault fault, const char* scenario, const QString& message,
                            bool whole = true, qint64 leastMs = 0) {
            QTest::newRow(name) << fault << QString::fromLatin1(scenario) << message << whole << leastMs;
        };
        const QString size = QString::number(kUpdateSize);
        row("refused port", ServerFault::RefusedPort, "ok", "Failed to connect to 127.0.0.1 port ", false);
        row("unknown host", ServerFault::UnknownHost, "ok", "Could not resolve host: quarn-updates.invalid");
        row("404", ServerFault::Scenario, "status-404", "HTTP Status Code 404");
        // The server's words are shown as they are, never read as markup.
        row("500 with X-Quarn-Error", ServerFault::Scenario, "error", "Server <b>busy</b>, try later");
        row("500 without X-Quarn-Error", ServerFault::Scenario, "error-missing",
            "The update server reported an error (HTTP Status Code 500) but gave no reason.");
        row("no Content-Length", ServerFault::Scenario, "no-length",
            "The update server did not announce the size of the update (no Content-Length), so the download "
            "was stopped.");
        row("short body", ServerFault::Scenario, "short-body",
            "The download ended early: " + QString::number(kUpdateSize / 2) + " of " + size + " bytes arrived.");
        row("body longer than announced", ServerFault::Scenario, "long-body",
            "The update server sent more than the " + size + " bytes it announced, so the download was stopped.");
        row("connection cut mid-body", ServerFault::Scenario, "cut", "Connection reset by peer", false);
        row("stall", ServerFault::Scenario, "stall",
            "The download was too slow: nothing arrived from the update server for 1 second.", true, 1000);
        row("huge announced length", ServerFault::Scenario, "huge-length",
            "The update server announced an update of 5000000000 bytes, more than the 4294967295 bytes that can "
            "be downloaded.");
        row("not HTTP", ServerFault::Scenario, "not-http", "The answer from the update server is not HTTP: ", false);
        // Answers that are not an update: refused on their head, nothing written.
        row("a captive portal's page", ServerFault::Scenario, "portal",
            "The update server sent a text page (text/html) instead of the update, so the download was stopped and "
            "nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: "
            "sign in with a web browser, then try again.");
        row("half of the file", ServerFault::Scenario, "half-range",
            "The update server sent only part of a file (Content-Range: bytes 0-" +
                QString::number(kUpdateSize / 2 - 1) + "/" + size +
                ") instead of the whole update, so the download was stopped and nothing was written.");
        row("a Content-Length that is no number", ServerFault::Scenario, "length-hex",
            "The update server announced the size of the update in a Content-Length that is not a number of bytes "
            "(\"0x10\"), so the download was stopped and nothing was written.");
    }

    // The server's words reach the message box with what would not show as itself escaped,
    // as quarn-update prints them: controls, bidirectional controls that would reorder the
    // line, and bytes that are not UTF-8 (which would otherwise become replacement marks).
    void serverWordsAreShownEscaped()
    {
        QVERIFY(attachQuarn({}));
        serve("error", kUpdateSize, "Paused \xe2\x80\xaeuntil\xe2\x80\xac 10:00\x1b[2J caf\xe9");
        QVERIFY(openWindow(m_server->server()));
        QCOMPARE(m_driver->state(), DeviceReady);
        m_driver->pressButton();
        const std::optional<ShownMessage> shown = m_driver->takeMessageBox(10000);
        QVERIFY2(shown.has_value(), "no message box");
        QCOMPARE(shown->text, QStringLiteral("Paused \\xe2\\x80\\xaeuntil\\xe2\\x80\\xac 10:00\\x1b[2J caf\\xe9"));
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 3000);
        QCOMPARE(RecordedWrites(m_record), std::vector<Write>{});
    }

    void serverFault()
    {
        QFETCH(ServerFault, fault);
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        QFETCH(bool, whole);
        QFETCH(qint64, leastMs);

        serve(scenario.toStdString(), kUpdateSize, message.toStdString());
        std::string address = m_server->server();
        std::uint16_t port = 0;
        if (fault == ServerFault::RefusedPort) {
            port = StartUpdateServer({})->port();  // the server is gone again at once: the port refuses
            address = "127.0.0.1:" + Number(port);
        }
        if (fault == ServerFault::UnknownHost) address = "quarn-updates.invalid:" + Number(m_server->port());
        QVERIFY(attachQuarn({}));
        QVERIFY(openWindow(address));
        QCOMPARE(m_driver->state(), DeviceReady);

        // A name that does not resolve stays so for the window's life: there the new
        // attempt meets the same fault, and must end the same way.
        const int faultyAttempts = fault == ServerFault::UnknownHost ? 2 : 1;
        for (int attempt = 0; attempt < faultyAttempts; ++attempt) {
            QElapsedTimer clock;
            clock.start();
            m_driver->pressButton();
            const std::optional<ShownMessage> shown = m_driver->takeMessageBox(10000);
            const qint64 tookMs = clock.elapsed();
            QVERIFY2(shown.has_value(), "no message box");
            if (whole) {
                QCOMPARE(shown->text, message);
            } else {
                QVERIFY2(shown->text.contains(message), qPrintable(shown->text));
            }
            QCOMPARE(shown->caption, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
            QVERIFY2(tookMs >= leastMs && tookMs < kFaultLimitMs, qPrintable(QString::number(tookMs) + " ms"));

            QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 3000);
            verifyBackAt(DeviceReady, Q(texts::kDeviceReady));
            QVERIFY(!m_driver->saw(Notification::UpdateBegin));
            QCOMPARE(RecordedWrites(m_record), std::vector<Write>{});
        }
        screenshotOfRow();
        if (fault == ServerFault::UnknownHost) return;

        if (fault == ServerFault::RefusedPort) {
            m_ownServer = StartUpdateServer({"--port", Number(port), "--size", Number(kUpdateSize)});
        } else {
            m_server->setScenario("ok");
        }
        verifyANewAttemptSucceeds();
    }

    void deviceFault_data()
    {
        QTest::addColumn<QStringList>("simOptions");
        QTest::addColumn<int>("size");  // of the update the server gives
        QTest::addColumn<Removal>("removal");
        QTest::addColumn<int>("endState");    // where the window ends
        QTest::addColumn<QString>("status");  // and its status line there
        QTest::addColumn<int>("taken");       // writes the Quarn took,
        QTest::addColumn<int>("shortBy");     // the last of them this many bytes short

        const int whole = static_cast<int>(ProtocolWrites(GeneratedUpdate(kUpdateSize)).size());
        const auto failed = [](UpdateResult result) { return Q(texts::UpdateFailureText(result)); };
        QTest::newRow("absent when the download completes")
            << QStringList{} << int(kUpdateSize) << Removal::AtDownloadBegin << int(AwaitingDevice)
            << Q(texts::kAwaitingDevice) << 0 << 0;
        QTest::newRow("gone before the pipe opens")
            << QStringList{} << int(kUpdateSize) << Removal::AtUpdateBegin << int(AwaitingDevice)
            << failed(UpdateResult::DeviceGone) << 0 << 0;
        QTest::newRow("pipe does not open") << QStringList{"--refuse-pipe"} << int(kUpdateSize) << Removal::None
                                            << int(DeviceReady) << failed(UpdateResult::PipeNotOpened) << 0 << 0;
        QTest::newRow("two failed attempts, then success")
            << QStringList{"--fail-first", "2"} << int(kUpdateSize) << Removal::None << int(Finished)
            << Q(texts::kFinished) << whole << 0;
        QTest::newRow("short count") << QStringList{"--short-count", "10"} << int(kUpdateSize) << Removal::None
                                     << int(DeviceReady) << failed(UpdateResult::ShortWrite) << 1 << 10;
        QTest::newRow("vanishes mid-transfer")
            << QStringList{"--vanish-after", "5"} << int(kUpdateSize) << Removal::None << int(AwaitingDevice)
            << failed(UpdateResult::DeviceGone) << 5 << 0;
        // Writes 10 and 20 held off 600 ms each, within the write stall time of 1 s.
        QTest::newRow("busy, then taken") << QStringList{"--busy-ms", "600", "--busy-every", "10"} << int(kUpdateSize)
                                          << Removal::None << int(Finished) << Q(texts::kFinished) << whole << 0;
        // Write 5 held off for 10 s: the Quarn took nothing for the write stall time.
        QTest::newRow("stops answering mid-transfer")
            << QStringList{"--busy-ms", "10000", "--busy-every", "5"} << int(kUpdateSize) << Removal::None
            << int(DeviceReady) << failed(UpdateResult::StoppedAnswering) << 4 << 0;
        QTest::newRow("update shorter than 1024 bytes") << QStringList{} << 1000 << Removal::None << int(DeviceReady)
                                                        << failed(UpdateResult::UpdateTooShort) << 0 << 0;
    }

    void deviceFault()
    {
        QFETCH(QStringList, simOptions);
        QFETCH(int, size);
        QFETCH(Removal, removal);
        QFETCH(int, endState);
        QFETCH(QString, status);
        QFETCH(int, taken);
        QFETCH(int, shortBy);

        serve("ok", static_cast<std::uint32_t>(size));
        std::vector<std::string> options;
        for (const QString& option : simOptions) options.push_back(option.toStdString());
        QVERIFY(attachQuarn(options));
        QVERIFY(openWindow(m_server->server()));
        QCOMPARE(m_driver->state(), DeviceReady);

        // The worker waits while the hook runs, so the Quarn is gone at exactly that step.
        m_driver->setHook([this, removal](Notification n, std::uint32_t) {
            if ((removal == Removal::AtDownloadBegin && n == Notification::DownloadBegin) ||
                (removal == Removal::AtUpdateBegin && n == Notification::UpdateBegin))
                m_sim.reset();
        });
        QElapsedTimer clock;
        clock.start();
        m_driver->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->saw(Notification::DownloadComplete) && !m_driver->workerRunning(),
                                 kFaultLimitMs);
        m_driver->setHook({});
        QVERIFY2(clock.elapsed() < kFaultLimitMs, qPrintable(QString::number(clock.elapsed()) + " ms"));

        const std::string faultyRecord = m_record;
        QCOMPARE(RecordedWrites(faultyRecord), TakenWrites(GeneratedUpdate(size), taken, shortBy));
        if (endState == Finished) {
            QCOMPARE(m_driver->state(), Finished);
            QCOMPARE(m_driver->text(Control::StatusText), status);
            return;
        }
        verifyBackAt(endState, status);
        if (m_driver->saw(Notification::UpdateBegin)) {
            QCOMPARE(m_driver->snapshots().back().notification, Notification::UpdateComplete);
            QVERIFY(m_driver->snapshots().back().value != 0);
            QCOMPARE(m_driver->snapshots().back().updateLine, Q(texts::kUpdateFailed));
        }
        screenshotOfRow();

        // The fault removed: a healthy Quarn in place of the faulty one, a whole update.
        m_sim.reset();
        QVERIFY(attachQuarn({}));
        m_server->setScenario("ok", {}, kUpdateSize);
        verifyANewAttemptSucceeds();
        QCOMPARE(RecordedWrites(faultyRecord), TakenWrites(GeneratedUpdate(size), taken, shortBy));
    }

    void pressingTwiceStartsOneUpdate_data()
    {
        QTest::addColumn<QString>("presses");
        QTest::newRow("button twice") << "click click";
        QTest::newRow("Enter twice") << "Enter Enter";
        QTest::newRow("button, then Enter") << "click Enter";
    }

    void pressingTwiceStartsOneUpdate()
    {
        QFETCH(QString, presses);
        serve("ok");
        QVERIFY(attachQuarn({}));
        QVERIFY(openWindow(m_server->server()));
        auto* button = qobject_cast<QPushButton*>(m_driver->window().control(Control::UpdateButton));
        for (const QString& press : presses.split(QLatin1Char(' '))) {
            if (press == QLatin1String("click")) QTest::mouseClick(button, Qt::LeftButton);
            if (press == QLatin1String("Enter")) QTest::keyClick(&m_driver->window(), Qt::Key_Return);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), Finished, 15000);
        QCOMPARE(requests(), 1);
        QCOMPARE(RecordedWrites(m_record), ProtocolWrites(GeneratedUpdate(kUpdateSize)));
    }

    // The close box and Escape while the Quarn is written: refused with a notice, and the
    // write goes on to the whole update.
    // A server's text of 20,000 characters without a space: the whole text, in a box that
    // keeps to the screen with its OK button on it.
    void aVeryLongServerTextGivesABoxThatFitsTheScreen()
    {
        const std::string words(20000, 'x');
        serve("error", kUpdateSize, words);
        QVERIFY(attachQuarn({}));
        QVERIFY(openWindow(m_server->server()));
        m_driver->pressButton();
        QRect frame, available, ok;
        bool okVisible = false;
        const std::optional<ShownMessage> shown = m_driver->takeMessageBox(10000, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            frame = box->frameGeometry();
            available = box->screen()->availableGeometry();
            QAbstractButton* button = box->button(QMessageBox::Ok);
            okVisible = button->isVisible();
            ok = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        });
        QVERIFY(shown.has_value());
        QCOMPARE(shown->text, QString::fromStdString(words));
        QVERIFY2(
            available.contains(frame),
            qPrintable(
                QStringLiteral("%1x%2 at %3,%4").arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())));
        QVERIFY(okVisible);
        QVERIFY(frame.contains(ok));
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 3000);
        verifyBackAt(DeviceReady, Q(texts::kDeviceReady));
    }

    // Closing is refused while the Quarn is written, and what was said for the write's
    // duration goes with it, however it ends: the refusals' notices close themselves, and
    // the notice of an end deferred meanwhile leaves the status line.
    void closingIsRefusedUntilTheWriteEnds_data()
    {
        QTest::addColumn<QStringList>("quarn");   // quarn-sim's options
        QTest::addColumn<std::int32_t>("state");  // where the window ends
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::size_t>("taken");  // the writes the Quarn took; 0: the whole update
        QTest::addColumn<std::uint32_t>("shortBy");

        const auto failure = [](UpdateResult result) { return Q(texts::UpdateFailureText(result)); };
        QTest::newRow("success") << QStringList{"--fail-first", "3"} << std::int32_t(Finished) << Q(texts::kFinished)
                                 << std::size_t(0) << 0u;
        QTest::newRow("a short write") << QStringList{"--short-count", "10"} << std::int32_t(DeviceReady)
                                       << failure(UpdateResult::ShortWrite) << std::size_t(1) << 10u;
        QTest::newRow("a Quarn that stops answering")
            << QStringList{"--busy-ms", "10000", "--busy-every", "5"} << std::int32_t(DeviceReady)
            << failure(UpdateResult::StoppedAnswering) << std::size_t(4) << 0u;
        QTest::newRow("the Quarn gone") << QStringList{"--vanish-after", "5"} << std::int32_t(AwaitingDevice)
                                        << failure(UpdateResult::DeviceGone) << std::size_t(5) << 0u;
    }

    void closingIsRefusedUntilTheWriteEnds()
    {
        QFETCH(QStringList, quarn);
        QFETCH(std::int32_t, state);
        QFETCH(QString, status);
        QFETCH(std::size_t, taken);
        QFETCH(std::uint32_t, shortBy);

        serve("ok");
        std::vector<std::string> options;
        for (const QString& option : quarn) options.push_back(option.toStdString());
        QVERIFY(attachQuarn(options));
        QVERIFY(openWindow(m_server->server()));
        const auto openNotices = [this] {
            QList<QMessageBox*> open;
            for (QMessageBox* notice : m_driver->window().findChildren<QMessageBox*>())
                if (notice->isVisible()) open.append(notice);
            return open;
        };
        bool tried = false, closed = false, visible = false;
        QStringList notices;  // what the notices up during the write said
        QString statusWhileWriting;
        m_driver->setHook([&](Notification n, std::uint32_t) {
            if (n != Notification::UpdateBegin || tried) return;
            tried = true;
            QTest::keyClick(&m_driver->window(), Qt::Key_Escape);
            closed = m_driver->window().close();
            visible = m_driver->window().isVisible();
            for (QMessageBox* notice : openNotices()) notices.append(notice->text());
            // As a termination signal held back during the write announces itself.
            m_driver->window().logic().OnEndDeferred();
            statusWhileWriting = m_driver->text(Control::StatusText);
        });
        m_driver->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->saw(Notification::UpdateComplete), 15000);
        m_driver->setHook({});
        QVERIFY(tried);
        QVERIFY(!closed);
        QVERIFY(visible);
        QCOMPARE(notices, QStringList({Q(texts::kCloseRefused), Q(texts::kCloseRefused)}));
        QCOMPARE(statusWhileWriting, Q(texts::kEndDeferred));

        QCOMPARE(m_driver->state(), state);
        QCOMPARE(m_driver->text(Control::StatusText), status);
        QVERIFY(m_driver->visibleControls().front() == Control::StatusText);
        QVERIFY2(openNotices().isEmpty(), "a notice outlived the write");
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->window().findChildren<QMessageBox*>().isEmpty(), 1000);
        const QByteArray update = GeneratedUpdate(kUpdateSize);
        QCOMPARE(RecordedWrites(m_record), taken == 0 ? ProtocolWrites(update) : TakenWrites(update, taken, shortBy));

        if (state == Finished) {
            QSignalSpy finished(&m_driver->window(), &QDialog::finished);
            m_driver->pressButton();  // "Done!", at once: no notice is in the way
            QCOMPARE(finished.count(), 1);
        }
    }

    // A real quarn-update is writing the Quarn when the window's download completes: the
    // window writes nothing, says why and offers its button again; once the other is
    // done, a new press writes the whole update after the other's.
    void anotherUpdaterIsWritingTheQuarn()
    {
        serve("ok");
        // Every 20th write held off 4 s: quarn-update holds the pipe meanwhile, with 19
        // writes taken.
        QVERIFY(attachQuarn({"--busy-ms", "4000", "--busy-every", "20"}));
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUARN_SIM_DIR"), QString::fromStdString(m_dir.path()));
        environment.insert(QStringLiteral("QUARN_UPDATE_SERVER"), QString::fromStdString(m_server->server()));
        environment.insert(QStringLiteral("QUARN_WRITE_STALL_SECONDS"), QStringLiteral("10"));
        other.setProcessEnvironment(environment);
        other.start(QStringLiteral(QUARN_UPDATE_PATH), {QStringLiteral("--wait"), QStringLiteral("5")});
        QTRY_COMPARE_WITH_TIMEOUT(RecordedWrites(m_record).size(), std::size_t{19}, 5000);

        QVERIFY(openWindow(m_server->server(), 1, 10));  // its own write 40 is held off too
        QCOMPARE(m_driver->state(), DeviceReady);
        m_driver->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->saw(Notification::UpdateComplete) && !m_driver->workerRunning(), 3000);
        verifyBackAt(DeviceReady, Q(texts::UpdateFailureText(UpdateResult::AnotherUpdater)));
        QCOMPARE(m_driver->snapshots().back().updateLine, Q(texts::kUpdateFailed));
        QCOMPARE(RecordedWrites(m_record).size(), std::size_t{19});
        QVERIFY(m_driver->screenshot(QStringLiteral("fault-another-updater")));

        QVERIFY(other.waitForFinished(15000));
        QCOMPARE(other.exitCode(), 0);
        const std::vector<Write> once = ProtocolWrites(GeneratedUpdate(kUpdateSize));
        QCOMPARE(RecordedWrites(m_record), once);

        m_driver->pressButton();
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), Finished, 15000);
        std::vector<Write> twice = once;
        twice.insert(twice.end(), once.begin(), once.end());
        QCOMPARE(RecordedWrites(m_record), twice);
    }

    // Unplugged and plugged in again while the download runs: the window follows the
    // Quarn, back to the download where it stands (no button that could start nothing),
    // and the update goes to the Quarn that is there when the download completes.
    void detachingAndAttachingDuringTheDownload()
    {
        serve("hold");
        QVERIFY(attachQuarn({}));
        const std::string firstRecord = m_record;
        QVERIFY(openWindow(m_server->server(), 20));  // the server holds the rest back meanwhile
        m_driver->pressButton();
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->saw(Notification::DownloadProgress), 5000);  // half is in

        m_sim.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), AwaitingDevice, 3000);
        QCOMPARE(m_driver->visibleControls(), (std::vector<Control>{Control::StatusText, Control::Picture}));
        QCOMPARE(m_driver->text(Control::StatusText), Q(texts::kAwaitingDevice));
        QVERIFY(m_driver->workerRunning());

        QVERIFY(attachQuarn({}));
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), Downloading, 3000);
        QCOMPARE(m_driver->visibleControls(), (std::vector<Control>{Control::DownloadProgress, Control::UpdateProgress,
                                                                    Control::DownloadText, Control::UpdateText}));
        // Where the download is: its last report, which the held server keeps short of 100.
        const int position = m_driver->snapshots().back().downloadBar;
        QVERIFY2(position > 0 && position < 100, qPrintable(QString::number(position)));
        QCOMPARE(m_driver->bar(Control::DownloadProgress), position);
        QCOMPARE(m_driver->text(Control::DownloadText), Q(texts::kDownloading));
        QCOMPARE(m_driver->bar(Control::UpdateProgress), 0);
        QVERIFY(m_driver->workerRunning());
        QTest::keyClick(&m_driver->window(), Qt::Key_Return);
        QCOMPARE(m_driver->state(), Downloading);
        QVERIFY(!m_driver->saw(Notification::DownloadComplete));
        QCOMPARE(requests(), 1);
        QVERIFY(m_driver->screenshot(QStringLiteral("quarn-back-during-the-download")));

        m_server->release();
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->state(), Finished, 10000);
        QCOMPARE(requests(), 1);
        QCOMPARE(RecordedWrites(firstRecord), std::vector<Write>{});
        QCOMPARE(RecordedWrites(m_record), ProtocolWrites(GeneratedUpdate(kUpdateSize)));
    }

    // A new attempt after a download that failed midway shows nothing of it: under the
    // server's error box of the new attempt both bars are empty.
    void aNewAttemptStartsWithBothBarsEmpty()
    {
        serve("cut");
        QVERIFY(attachQuarn({}));
        QVERIFY(openWindow(m_server->server()));
        m_driver->pressButton();
        QVERIFY(m_driver->takeMessageBox(10000).has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!m_driver->workerRunning(), 3000);
        QVERIFY2(m_driver->bar(Control::DownloadProgress) > 0, "the failed attempt's bar had moved");

        serve("error", kUpdateSize, "Maintenance until 6 pm");
        m_driver->pressButton();
        int downloadBar = -1;
        int updateBar = -1;
        QString downloadLine;
        std::vector<Control> visible;
        const std::optional<ShownMessage> shown = m_driver->takeMessageBox(10000, [&] {
            downloadBar = m_driver->bar(Control::DownloadProgress);
            updateBar = m_driver->bar(Control::UpdateProgress);
            downloadLine = m_driver->text(Control::DownloadText);
            visible = m_driver->visibleControls();
            QVERIFY(m_driver->screenshot(QStringLiteral("new-attempt-under-the-error-box")));
        });
        QVERIFY(shown.has_value());
        QCOMPARE(shown->text, QStringLiteral("Maintenance until 6 pm"));
        QCOMPARE(visible, (std::vector<Control>{Control::DownloadProgress, Control::UpdateProgress,
                                                Control::DownloadText, Control::UpdateText}));
        QCOMPARE(downloadLine, Q(texts::kDownloadNotStarted));
        QCOMPARE(downloadBar, 0);
        QCOMPARE(updateBar, 0);
    }
};

QTEST_MAIN(FaultMatrixTest)
#include "fault_matrix_test.moc"
