/*
 * Runs calls from other threads on the thread that calls runPending, and blocks each caller until
 * its call has run or the channel has closed. The queue holds pointers to requests on the callers'
 * own stacks, with mutex_ guarding the queue, the request flags and closed_.
 */
#include "window/ui_channel.h"

#include <algorithm>

UiChannel::UiChannel(Wake wake) : wake_(std::move(wake)) {}

bool UiChannel::send(Notification notification, std::uint32_t value)
{
    return call([this, notification, value] { handler_(notification, value); });
}

void UiChannel::showMessage(std::string_view text)
{
    call([this, text] { messageBox_(text); });
}

bool UiChannel::call(std::function<void()> run)
{
    Call request{std::move(run)};
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        pending_.push_back(&request);
    }
    wake_();
    std::unique_lock lock(mutex_);
    // A call already running finishes even when the channel closes meanwhile (a message
    // box's own event loop can see the window close): its frame must outlive the run.
    changed_.wait(lock, [&] { return request.done || (closed_ && !request.running); });
    // Closed before its turn: the pointer must leave the queue before request goes out of scope.
    if (!request.done) pending_.erase(std::remove(pending_.begin(), pending_.end(), &request), pending_.end());
    return request.done;
}

void UiChannel::runPending()
{
    for (;;) {
        Call* request = nullptr;
        {
            std::lock_guard lock(mutex_);
            if (closed_ || pending_.empty()) return;
            request = pending_.front();
            pending_.pop_front();
            request->running = true;
        }
        request->run();
        {
            std::lock_guard lock(mutex_);
            request->running = false;
            request->done = true;
        }
        // The request may already be gone here, since its caller can return once done is set; only
        // the channel's own member is used.
        changed_.notify_all();
    }
}

void UiChannel::close()
{
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    changed_.notify_all();
}
