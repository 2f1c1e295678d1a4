#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/notifications.h"

// The synchronous channel from the workers to the window. A worker's send queues the
// call, wakes the user-interface thread and waits until the handler has run there.
// Closing the channel (the window is going) releases every waiting worker at once with
// `false`, so that no worker stays blocked on a window that is gone.
class UiChannel : public Notifier {
public:
    using Handler = std::function<void(Notification, std::uint32_t)>;
    using MessageBox = std::function<void(const texts::Message&)>;
    // Called on a worker thread: must make the user-interface thread call runPending().
    using Wake = std::function<void()>;

    explicit UiChannel(Wake wake);

    // Set on the user-interface thread before any worker starts.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setMessageBox(MessageBox messageBox) { m_messageBox = std::move(messageBox); }

    bool send(Notification notification, std::uint32_t value) override;
    void showMessage(const texts::Message& text) override;

    // User-interface thread: runs the queued calls.
    void runPending();
    // User-interface thread: from now on no handler runs and every send returns false.
    void close();

private:
    struct Call {
        std::function<void()> run;
        bool running = false;
        bool done = false;
    };
    bool call(std::function<void()> run);

    Wake m_wake;
    Handler m_handler;
    MessageBox m_messageBox;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Call*> m_pending;
    bool m_closed = false;
};
