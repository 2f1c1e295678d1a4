/*
 * Puts one UpdaterApplication under a test's control: the test opens its window, reads its
 * controls and clicks its button. An observer installed at construction records what the window
 * shows after each notification and then calls the test's hook, while the other readers look at
 * the live window. These need the application, so after end() only the recorded snapshots may
 * still be read.
 */
#include "window_driver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt/dialog_qt.h"
#include "qt/updater_app_qt.h"

// A string_view need not end in a null character, so the length goes along with the pointer.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

WindowDriver::WindowDriver(const UpdaterSettings& settings, unsigned pollIntervalMs)
    : m_app(std::make_unique<UpdaterApplication>(settings, nullptr, std::string{}, pollIntervalMs))
{
    m_app->setNotificationObserver([this](Notification n, std::uint32_t value, std::chrono::nanoseconds) {
        // Stored before the hook runs, so a hook already finds this notification as the last of
        // snapshots().
        m_snapshots.push_back({n, value, state(), bar(Control::DownloadProgress), bar(Control::UpdateProgress),
                               text(Control::DownloadText), text(Control::UpdateText)});
        if (m_hook) m_hook(n, value);
    });
}

// Defined here because the header only declares UpdaterApplication, and deleting it through the
// unique_ptr needs the complete type.
WindowDriver::~WindowDriver() = default;

bool WindowDriver::open()
{
    window().show();
    // The update module loads once the window is on the screen; the window has looked for
    // a Quarn with it as soon as it settled.
    return QTest::qWaitForWindowExposed(&window()) && QTest::qWaitFor([this] { return m_app->servicesSettled(); });
}

QuarnUpdaterWindow& WindowDriver::window()
{
    return m_app->window();
}

std::int32_t WindowDriver::state()
{
    return window().logic().state();
}

bool WindowDriver::workerRunning()
{
    return window().logic().workerRunning();
}

// The control must be a label or a push button: what is not the first is taken to be the second.
QString WindowDriver::text(Control control)
{
    QWidget* widget = window().control(control);
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return qobject_cast<QPushButton*>(widget)->text();
}

int WindowDriver::bar(Control control)
{
    return qobject_cast<QProgressBar*>(window().control(control))->value();
}

std::vector<Control> WindowDriver::visibleControls()
{
    std::vector<Control> visible;
    // isVisibleTo asks whether the control would show if the window did, so a hidden window gives
    // the same list. The order is that of kAllControls, and callers compare whole lists.
    for (Control c : kAllControls)
        if (window().control(c)->isVisibleTo(&window())) visible.push_back(c);
    return visible;
}

void WindowDriver::pressButton()
{
    QTest::mouseClick(qobject_cast<QPushButton*>(window().control(Control::UpdateButton)), Qt::LeftButton);
}

bool WindowDriver::saw(Notification notification) const
{
    for (const Snapshot& s : m_snapshots)
        if (s.notification == notification) return true;
    return false;
}

std::optional<ShownMessage> WindowDriver::takeMessageBox(int timeoutMs, const std::function<void()>& whileShown)
{
    // The box runs its own event loop, so a timer inside that loop reads and closes it.
    std::optional<ShownMessage> shown;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // After the first box has been read, later ticks leave other boxes alone, also those that
        // come while whileShown runs.
        if (box == nullptr || shown) return;
        shown = ShownMessage{box->textFormat() == Qt::PlainText ? box->text() : QStringLiteral("(not plain text)"),
                             box->windowTitle()};
        if (whileShown) whileShown();
        box->accept();
    });
    poll.start();
    (void)QTest::qWaitFor([&] { return shown.has_value(); }, timeoutMs);
    return shown;
}

bool WindowDriver::screenshot(const QString& name)
{
    QDir().mkpath(QStringLiteral(QUARN_SCREENSHOT_DIR));
    return window().grab().save(QStringLiteral(QUARN_SCREENSHOT_DIR "/window-%1.png").arg(name));
}

std::chrono::milliseconds WindowDriver::end()
{
    QElapsedTimer clock;
    clock.start();
    // Destroys the window too, so the time measured includes stopping a worker that still runs.
    m_app.reset();
    return std::chrono::milliseconds(clock.elapsed());
}
