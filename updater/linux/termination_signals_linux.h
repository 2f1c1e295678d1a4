#pragma once

#include <csignal>
#include <functional>
#include <mutex>
#include <thread>

#include "app/termination_deferral.h"

// SIGTERM, SIGHUP, SIGINT and SIGQUIT on Linux: outside a hold each ends the program at
// once, as its default action does; during a hold the first is kept until release(), and
// any further one is dropped, so that nothing but SIGKILL cuts a write short.
//
// No signal handler runs at all: the four signals are blocked in every thread and one
// thread of this object reads them from a signalfd, deciding under the same lock that
// hold() takes. A signal taken before a hold thus ends the program before hold() returns,
// and one taken after it waits.
//
// Construct it in main() before any other thread exists (threads inherit the blocked
// signals from the thread that starts them). A signal that the program was started with
// ignored (nohup) stays ignored.
class TerminationSignals final : public TerminationDeferral {
public:
    TerminationSignals();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Called once per hold, on this object's thread, when the first signal is kept back.
    // Every callback runs under the object's lock: it must be short and must not call
    // back into it.
    void setOnDeferred(std::function<void(int signal)> onDeferred);
    // Called by release(), on its thread, when a signal was kept back during the hold.
    void setOnDue(std::function<void(int signal)> onDue);
    // Called on this object's thread when a signal is about to end the program outside a
    // hold: the last moment to remove what must not outlive it (a half-written file).
    // It is given the signal. The program ends as soon as it returns.
    void setBeforeEnd(std::function<void(int signal)> beforeEnd);

    void hold() override;
    void release() override;

    // The signal kept back during the last hold and due since its release; 0 if none.
    int dueSignal() const;

private:
    void watch();
    // With the lock held: ends the program as `signal`'s default action does.
    [[noreturn]] void endNow(int signal);

    sigset_t m_watched;
    int m_signalFd = -1;
    int m_stopFd = -1;
    mutable std::mutex m_mutex;
    bool m_holding = false;
    int m_deferred = 0;
    int m_due = 0;
    std::function<void(int)> m_onDeferred;
    std::function<void(int)> m_onDue;
    std::function<void(int)> m_beforeEnd;
    std::thread m_watcher;
};
