#include "device/write_watchdog_win32.h"

namespace {

// How often a cancel is repeated while the armed call has not returned: a cancel that
// arrives before the thread has entered its I/O finds nothing to cancel.
constexpr std::chrono::milliseconds kCancelRepeat{100};

using CancelSynchronousIoCall = BOOL(WINAPI*)(HANDLE);

// CancelSynchronousIo came with Vista: looked up at run time, so that the program starts on
// Windows XP, where a write goes unwatched (it ends when the device or its driver gives up).
CancelSynchronousIoCall SystemCancelSynchronousIo()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return nullptr;
    return reinterpret_cast<CancelSynchronousIoCall>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "CancelSynchronousIo")));
}

}  // namespace

WriteWatchdog::WriteWatchdog(std::chrono::milliseconds stallTime)
    : m_stallTime(stallTime), m_cancel(reinterpret_cast<void*>(SystemCancelSynchronousIo())),
      m_watcher([this] { watch(); })
{}

WriteWatchdog::~WriteWatchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watcher.join();
    if (m_thread != nullptr) CloseHandle(m_thread);
}

void WriteWatchdog::arm()
{
    if (m_cancel == nullptr) return;  // nothing to cancel with: the write goes unwatched
    std::lock_guard lock(m_mutex);
    const DWORD id = GetCurrentThreadId();
    if (id != m_threadId || m_thread == nullptr) {
        if (m_thread != nullptr) CloseHandle(m_thread);
        // CancelSynchronousIo needs THREAD_TERMINATE on the thread's handle.
        m_thread = OpenThread(THREAD_TERMINATE, FALSE, id);
        m_threadId = id;
    }
    if (m_thread == nullptr) return;  // nothing to cancel with: the write goes unwatched
    m_armed = true;
    m_fired = false;
    m_deadline = std::chrono::steady_clock::now() + m_stallTime;
    // A watcher that waits for an earlier deadline finds this one when it wakes.
    if (m_watcherIdle) m_wake.notify_one();
}

bool WriteWatchdog::disarm()
{
    // Under the lock: the watcher cancels only while the write is armed, so no cancel can
    // reach whatever this thread does after the write.
    std::lock_guard lock(m_mutex);
    const bool fired = m_armed && m_fired;
    m_armed = false;
    m_fired = false;
    return fired;
}

void WriteWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_armed) {
            m_watcherIdle = true;
            m_wake.wait(lock);
            m_watcherIdle = false;
            continue;
        }
        if (!m_fired && std::chrono::steady_clock::now() < m_deadline) {
            m_wake.wait_until(lock, m_deadline);
            continue;
        }
        m_fired = true;
        reinterpret_cast<CancelSynchronousIoCall>(m_cancel)(m_thread);
        m_wake.wait_for(lock, kCancelRepeat);
    }
}
