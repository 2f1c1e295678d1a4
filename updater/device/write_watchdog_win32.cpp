#include "device/write_watchdog_win32.h"

namespace {

// How often a cancel is repeated while the armed call has not returned: a cancel that
// arrives before the thread has entered its I/O finds nothing to cancel.
constexpr std::chrono::milliseconds kCancelRepeat{100};

}  // namespace

WriteWatchdog::WriteWatchdog(std::chrono::milliseconds stallTime)
    : stallTime_(stallTime), watcher_([this] { watch(); })
{
}

WriteWatchdog::~WriteWatchdog()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    watcher_.join();
    if (thread_ != nullptr) CloseHandle(thread_);
}

void WriteWatchdog::arm()
{
    std::lock_guard lock(mutex_);
    const DWORD id = GetCurrentThreadId();
    if (id != threadId_ || thread_ == nullptr) {
        if (thread_ != nullptr) CloseHandle(thread_);
        // CancelSynchronousIo needs THREAD_TERMINATE on the thread's handle.
        thread_ = OpenThread(THREAD_TERMINATE, FALSE, id);
        threadId_ = id;
    }
    if (thread_ == nullptr) return;  // nothing to cancel with: the write goes unwatched
    armed_ = true;
    fired_ = false;
    deadline_ = std::chrono::steady_clock::now() + stallTime_;
    // A watcher that waits for an earlier deadline finds this one when it wakes.
    if (watcherIdle_) wake_.notify_one();
}

bool WriteWatchdog::disarm()
{
    // Under the lock: the watcher cancels only while the write is armed, so no cancel can
    // reach whatever this thread does after the write.
    std::lock_guard lock(mutex_);
    const bool fired = armed_ && fired_;
    armed_ = false;
    fired_ = false;
    return fired;
}

void WriteWatchdog::watch()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!armed_) {
            watcherIdle_ = true;
            wake_.wait(lock);
            watcherIdle_ = false;
            continue;
        }
        if (!fired_ && std::chrono::steady_clock::now() < deadline_) {
            wake_.wait_until(lock, deadline_);
            continue;
        }
        fired_ = true;
        CancelSynchronousIo(thread_);
        wake_.wait_for(lock, kCancelRepeat);
    }
}
