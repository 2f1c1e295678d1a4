#include "qt/ui_waker_qt.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

UiWakerQt::UiWakerQt(QObject* parent) : QObject(parent), m_eventFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_eventFd < 0) throw std::runtime_error("eventfd failed");
    m_notifier = new QSocketNotifier(m_eventFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UiWakerQt::drain);
}

UiWakerQt::~UiWakerQt()
{
    delete m_notifier;
    ::close(m_eventFd);
}

UiChannel::Wake UiWakerQt::wake()
{
    const int fd = m_eventFd;
    return [fd] {
        const std::uint64_t one = 1;
        // A full counter is impossible in practice; a failed write leaves the earlier
        // wake-up pending, which runs this call too.
        [[maybe_unused]] ssize_t written = ::write(fd, &one, sizeof one);
    };
}

void UiWakerQt::drain()
{
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t got = ::read(m_eventFd, &count, sizeof count);
    if (m_channel != nullptr) m_channel->runPending();
}
