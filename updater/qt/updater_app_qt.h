#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "core/notifications.h"

#include "app/settings.h"

class QuarnUpdaterWindow;
class TerminationSignals;
class DeviceBus;
class UiChannel;
class UiWakerQt;
class UpdaterWorkers;

// Everything one updater window needs, wired together: the device bus, the channel from
// the workers, the workers and the window. Tests build it with their own settings.
class UpdaterApplication {
public:
    // With `termination`, a termination signal that comes while the device is written is
    // announced on the status line and carried out once the write has ended: the window
    // closes and exitStatus() says 128 + the signal's number.
    explicit UpdaterApplication(const UpdaterSettings& settings, TerminationSignals* termination = nullptr);
    // Closes the channel (releasing any worker waiting for the window), stops the
    // workers and releases a held update.
    ~UpdaterApplication();

    QuarnUpdaterWindow& window() { return *m_window; }
    // Called on the user-interface thread after the window has handled each notification,
    // with the time the window's handler took.
    using NotificationObserver = std::function<void(Notification, std::uint32_t, std::chrono::nanoseconds)>;
    void setNotificationObserver(NotificationObserver observer) { m_observer = std::move(observer); }
    // Runs the window modally; returns when it closes.
    void run();
    // The program's exit status once run() has returned.
    int exitStatus() const { return m_exitStatus; }

private:
    std::unique_ptr<DeviceBus> m_bus;
    std::unique_ptr<UiWakerQt> m_waker;
    std::unique_ptr<UiChannel> m_channel;
    std::unique_ptr<UpdaterWorkers> m_workers;
    std::unique_ptr<QuarnUpdaterWindow> m_window;
    NotificationObserver m_observer;
    TerminationSignals* m_termination;
    int m_exitStatus = 0;
};

// The application object: start-up and the end of the program.
class CQuarnUpdaterApp {
public:
    explicit CQuarnUpdaterApp(TerminationSignals& termination) : m_termination(termination) {}
    // Runs the whole program; returns false, as the program ends when the window closes.
    bool InitInstance();
    int ExitStatus() const { return m_exitStatus; }

private:
    TerminationSignals& m_termination;
    int m_exitStatus = 0;
};
