#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/notifications.h"
#include "app/dialog_controls.h"
#include "app/settings.h"

class QuarnUpdaterWindow;
class UpdaterApplication;

QString Q(std::string_view text);

// What the window showed right after it handled one notification.
struct Snapshot {
    Notification notification;
    std::uint32_t value;
    std::int32_t state;
    int downloadBar;
    int updateBar;
    QString downloadLine;
    QString updateLine;
};

// A message box as the user saw it.
struct ShownMessage {
    QString text;  // "(not plain text)" when the box would have read it as markup
    QString caption;
};

// How often the tests' window looks for a Quarn: often enough that a Quarn plugged in or
// pulled out is seen at once, so that no test waits for the program's once-a-second poll.
inline constexpr unsigned kTestPollIntervalMs = 20;

// The real window of one test, wired as the program wires it but with the test's
// settings, and what a test reads off it or does to it.
class WindowDriver {
public:
    explicit WindowDriver(const UpdaterSettings& settings, unsigned pollIntervalMs = kTestPollIntervalMs);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    // Shows the window; true once it is on screen and has its update services.
    bool open();

    QuarnUpdaterWindow& window();
    std::int32_t state();
    bool workerRunning();
    QString text(Control control);
    int bar(Control control);
    std::vector<Control> visibleControls();

    // A mouse click on the update button, wherever the window shows it.
    void pressButton();

    // Runs on the user-interface thread after each notification has been handled and
    // its snapshot taken, while the worker that sent it still waits: a test does here
    // what must happen at that exact step.
    void setHook(std::function<void(Notification, std::uint32_t)> hook) { m_hook = std::move(hook); }
    const std::vector<Snapshot>& snapshots() const { return m_snapshots; }
    bool saw(Notification notification) const;

    // Waits up to `timeoutMs` for the next message box, closes it and tells what it said.
    // `whileShown` runs while the box is up, before it closes (to read the window under it).
    std::optional<ShownMessage> takeMessageBox(int timeoutMs, const std::function<void()>& whileShown = {});

    // Saves what the window shows as window-NAME.png among the test artefacts.
    bool screenshot(const QString& name);

    // Tears the application down as the program's end does; returns how long that took.
    std::chrono::milliseconds end();

private:
    std::unique_ptr<UpdaterApplication> m_app;
    std::vector<Snapshot> m_snapshots;
    std::function<void(Notification, std::uint32_t)> m_hook;
};
