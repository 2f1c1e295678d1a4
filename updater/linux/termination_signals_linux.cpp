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
    sigemptyset(&watched_);
    for (const int signal : kTerminationSignals)
        if (!StartedIgnored(signal)) sigaddset(&watched_, signal);
    pthread_sigmask(SIG_BLOCK, &watched_, nullptr);
    signalFd_ = signalfd(-1, &watched_, SFD_CLOEXEC);
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || stopFd_ < 0) {
        // Without a way to read them the signals keep their default action: the program
        // can still be ended, only without the hold.
        pthread_sigmask(SIG_UNBLOCK, &watched_, nullptr);
        return;
    }
    watcher_ = std::thread([this] { watch(); });
}

TerminationSignals::~TerminationSignals()
{
    if (watcher_.joinable()) {
        const std::uint64_t one = 1;
        (void)!write(stopFd_, &one, sizeof one);
        watcher_.join();
    }
    if (signalFd_ >= 0) close(signalFd_);
    if (stopFd_ >= 0) close(stopFd_);
    // A signal that arrived after the watcher stopped takes its default action now.
    pthread_sigmask(SIG_UNBLOCK, &watched_, nullptr);
}

void TerminationSignals::setOnDeferred(std::function<void(int)> onDeferred)
{
    std::lock_guard lock(mutex_);
    onDeferred_ = std::move(onDeferred);
}

void TerminationSignals::setOnDue(std::function<void(int)> onDue)
{
    std::lock_guard lock(mutex_);
    onDue_ = std::move(onDue);
}

void TerminationSignals::hold()
{
    std::lock_guard lock(mutex_);
    holding_ = true;
    deferred_ = 0;
}

void TerminationSignals::release()
{
    // The callbacks run under the lock, so that once a setter has returned the callback
    // it replaced runs no more.
    std::lock_guard lock(mutex_);
    holding_ = false;
    if (deferred_ == 0) return;
    due_ = deferred_;
    deferred_ = 0;
    if (onDue_) onDue_(due_);
}

int TerminationSignals::dueSignal() const
{
    std::lock_guard lock(mutex_);
    return due_;
}

void TerminationSignals::watch()
{
    for (;;) {
        pollfd watched[] = {{signalFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents != 0) return;
        signalfd_siginfo info{};
        if (read(signalFd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        const int signal = static_cast<int>(info.ssi_signo);

        std::lock_guard lock(mutex_);
        if (!holding_) endNow(signal);
        if (deferred_ != 0) continue;  // told once; a second signal changes nothing
        deferred_ = signal;
        if (onDeferred_) onDeferred_(signal);
    }
}

void TerminationSignals::endNow(int signal)
{
    // The default action, taken on this thread alone: the lock stays held, so no hold can
    // begin meanwhile.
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
