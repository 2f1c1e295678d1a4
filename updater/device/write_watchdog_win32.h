#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Bounds a synchronous write: a thread that arms the watchdog and then blocks in I/O for
// longer than the stall time has that I/O cancelled (CancelSynchronousIo), so that the
// call returns with an error instead of waiting for ever on a device that never answers.
// The write stays an ordinary synchronous call; only its end is forced. On a Windows
// without CancelSynchronousIo (XP) nothing is watched.
//
// One watcher thread serves every write; arm() and disarm() bracket each write on the
// writing thread.
class WriteWatchdog {
public:
    explicit WriteWatchdog(std::chrono::milliseconds stallTime);
    ~WriteWatchdog();
    WriteWatchdog(const WriteWatchdog&) = delete;
    WriteWatchdog& operator=(const WriteWatchdog&) = delete;

    // The calling thread's next synchronous I/O is cancelled once it has lasted the stall time.
    void arm();
    // Ends the watch of the calling thread; true when the watchdog cancelled its I/O.
    bool disarm();

private:
    void watch();

    const std::chrono::milliseconds m_stallTime;
    void* const m_cancel;  // CancelSynchronousIo, or null where Windows lacks it
    std::mutex m_mutex;
    std::condition_variable m_wake;
    HANDLE m_thread = nullptr;  // the armed thread, opened for cancelling its I/O
    DWORD m_threadId = 0;
    bool m_armed = false;
    bool m_fired = false;
    bool m_watcherIdle = false;  // the watcher waits for an arm() and must be woken
    bool m_stopping = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_watcher;
};
