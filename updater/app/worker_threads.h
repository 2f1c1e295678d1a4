#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// The worker threads of one window. A worker that has ended is joined before the next
// one starts; whatever still runs is joined when the window goes (after the window has
// closed its channel and cancelled the download, so that the join is short).
class WorkerThreads {
public:
    WorkerThreads() = default;
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;
    ~WorkerThreads() { joinAll(); }

    // Runs `body` on a new thread; false when the thread could not be started.
    bool start(std::function<void()> body);
    void joinAll();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void joinEnded();

    std::vector<Worker> m_workers;
};
