#include "linux/termination_signals_linux.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

bool StartedIgnored(int signal)
{
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

TerminationSignals::TerminationSignals()
{
    sigemptyset(&m_watched);
    for (const int signal : kTerminationSignals)
        if (!StartedIgnored(signal)) sigaddset(&m_watched, signal);
    pthread_sigmask(SIG_BLOCK, &m_watched, nullptr);
    m_signalFd = signalfd(-1, &m_watched, SFD_CLOEXEC);
    m_stopFd = eventfd(0, EFD_CLOEXEC);
    if (m_signalFd < 0 || m_stopFd < 0) {
        // Without a way to read them the signals keep their default action: the program
        // can still be ended, only without the hold.
        pthread_sigmask(SIG_UNBLOCK, &m_watched, nullptr);
        return;
    }
    m_watcher = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals()
{
    if (m_watcher.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(m_stopFd, &one, sizeof one);
        m_watcher.join();
    }
    if (m_signalFd >= 0) close(m_signalFd);
    if (m_stopFd >= 0) close(m_stopFd);
    // A signal that arrived after the watcher stopped takes its default action now.
    pthread_sigmask(SIG_UNBLOCK, &m_watched, nullptr);
}

void TerminationSignals::setOnDeferred(std::function<void(int)> onDeferred)
{
    std::lock_guard lock(m_mutex);
    m_onDeferred = std::move(onDeferred);
}

void TerminationSignals::setOnDue(std::function<void(int)> onDue)
{
    std::lock_guard lock(m_mutex);
    m_onDue = std::move(onDue);
}

void TerminationSignals::setBeforeEnd(std::function<void(int)> beforeEnd)
{
    std::lock_guard lock(m_mutex);
    m_beforeEnd = std::move(beforeEnd);
}

void TerminationSignals::hold()
{
    std::lock_guard lock(m_mutex);
    m_holding = true;
    m_deferred = 0;
}

void TerminationSignals::release()
{
    // The callbacks run under the lock, so that once a setter has returned the callback
    // it replaced runs no more.
    std::lock_guard lock(m_mutex);
    m_holding = false;
    if (m_deferred == 0) return;
    m_due = m_deferred;
    m_deferred = 0;
    if (m_onDue) m_onDue(m_due);
}

int TerminationSignals::dueSignal() const
{
    std::lock_guard lock(m_mutex);
    return m_due;
}

void TerminationSignals::watch()
{
    for (;;) {
        pollfd watched[] = {{m_signalFd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        signalfd_siginfo info{};
        if (read(m_signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        const int signal = static_cast<int>(info.ssi_signo);

        std::lock_guard lock(m_mutex);
        if (!m_holding) endNow(signal);
        if (m_deferred != 0) continue;  // told once; a second signal changes nothing
        m_deferred = signal;
        if (m_onDeferred) m_onDeferred(signal);
    }
}

void TerminationSignals::endNow(int signal)
{
    // The default action, taken on this thread alone: the lock stays held, so no hold can
    // begin meanwhile.
    if (m_beforeEnd) m_beforeEnd(signal);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    // Only a signal whose default action is not to end gets here.
    std::_Exit(128 + signal);
}
