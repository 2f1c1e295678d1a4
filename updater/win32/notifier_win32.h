#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/notifications.h"

// The workers' channel to the window on Win32: each notification is its registered
// message, sent with SendMessageW, so the worker waits until the window's handler has
// run on the user-interface thread; failures are shown in a message box owned by the
// window.
//
// Closing: once close() has run (as the window goes) every send fails at once without
// touching the window. A send already waiting in SendMessageW is released when the
// user-interface thread next processes messages, which it keeps doing until the
// workers have ended (see the application's shut-down).
class WindowNotifier : public Notifier {
public:
    // `caption` is the caption of the failure message boxes, whose texts are shown in
    // the user's language (`language`, which must outlive the notifier).
    WindowNotifier(std::wstring caption, const texts::Catalogue& language);

    // User-interface thread, before any worker starts.
    void attach(HWND window) { m_window.store(window); }

    bool send(Notification notification, std::uint32_t value) override;
    void showMessage(const texts::Message& text) override;

    // User-interface thread: from now on sends fail and no message box opens.
    void close();
    bool closed() const { return m_closed.load(); }
    // User-interface thread, after close(): answers OK to any failure message box that
    // is still open, so that its worker can end.
    void dismissMessageBoxes();

private:
    std::atomic<HWND> m_window{nullptr};
    std::atomic<bool> m_closed{false};
    std::wstring m_caption;
    const texts::Catalogue& m_language;
    std::mutex m_mutex;
    std::vector<DWORD> m_boxThreads;  // threads showing a failure message box now
};
