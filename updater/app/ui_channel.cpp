#include "app/ui_channel.h"

#include <algorithm>

UiChannel::UiChannel(Wake wake) : m_wake(std::move(wake)) {}

bool UiChannel::send(Notification notification, std::uint32_t value)
{
    return call([this, notification, value] { m_handler(notification, value); });
}

void UiChannel::showMessage(const texts::Message& text)
{
    call([this, &text] { m_messageBox(text); });
}

bool UiChannel::call(std::function<void()> run)
{
    Call request{std::move(run)};
    {
        std::lock_guard lock(m_mutex);
        if (m_closed) return false;
        m_pending.push_back(&request);
    }
    m_wake();
    std::unique_lock lock(m_mutex);
    // A call already running finishes even when the channel closes meanwhile (a message
    // box's own event loop can see the window close): its frame must outlive the run.
    m_changed.wait(lock, [&] { return request.done || (m_closed && !request.running); });
    if (!request.done) m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), &request), m_pending.end());
    return request.done;
}

void UiChannel::runPending()
{
    for (;;) {
        Call* request = nullptr;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed || m_pending.empty()) return;
            request = m_pending.front();
            m_pending.pop_front();
            request->running = true;
        }
        request->run();
        {
            std::lock_guard lock(m_mutex);
            request->running = false;
            request->done = true;
        }
        m_changed.notify_all();
    }
}

void UiChannel::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}
