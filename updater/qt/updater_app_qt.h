#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/notifications.h"

#include "app/dialog_controls.h"
#include "app/pending_update_services.h"
#include "app/settings.h"
#include "linux/update_services_loader_linux.h"

class QuarnUpdaterWindow;
class TerminationSignals;
class UiChannel;
class UiWakerQt;

// Everything one updater window needs, wired together: the channel from the workers, the
// window, and the update module's services (the device bus and the workers), which are
// loaded on a thread of their own once the window is on the screen, so that none of
// their libraries delays its first paint. Tests build it with their own settings.
class UpdaterApplication {
public:
    // With `termination`, a termination signal that comes while the device is written is
    // announced on the status line and carried out once the write has ended: the window
    // closes and exitStatus() says 128 + the signal's number. `servicesModule` is the
    // update module's file; empty: the one installed with the program.
    // `pollIntervalMs`: how often the window looks for a Quarn (kPollIntervalMs; shorter in tests).
    explicit UpdaterApplication(const UpdaterSettings& settings, TerminationSignals* termination = nullptr,
                                std::string servicesModule = {}, unsigned pollIntervalMs = kPollIntervalMs);
    // Closes the channel (releasing any worker waiting for the window), stops the
    // workers and releases a held update.
    ~UpdaterApplication();
    UpdaterApplication(const UpdaterApplication&) = delete;
    UpdaterApplication& operator=(const UpdaterApplication&) = delete;

    // Whether the update module's services have arrived, or the window says why not.
    bool servicesSettled() const { return m_services.settled(); }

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
    // On the loading thread: the module and its services.
    void loadServices();
    // On the user-interface thread, once loadServices() has ended: the window looks for a
    // Quarn at once, not at its next tick.
    void settleServices();

    UpdaterSettings m_settings;
    std::string m_servicesModule;
    std::unique_ptr<UiWakerQt> m_waker;
    std::unique_ptr<UiChannel> m_channel;
    LoadedUpdateServices m_loaded;  // written by the loading thread, read once it has ended
    PendingUpdateServices m_services;
    std::unique_ptr<QuarnUpdaterWindow> m_window;
    std::thread m_loading;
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
