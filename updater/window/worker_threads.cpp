/*
 * Starts threads and keeps them until joined: start first clears out those whose body has
 * returned, and joinAll waits for the rest.
 */
#include "window/worker_threads.h"

#include <system_error>

bool WorkerThreads::start(std::function<void()> body)
{
    joinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([body = std::move(body), ended] {
            body();
            ended->store(true);
        });
        workers_.push_back({std::move(thread), std::move(ended)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThreads::joinEnded()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->ended->load()) {
            // The flag is set after the body returns, so this join waits only for the thread's own
            // exit.
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerThreads::joinAll()
{
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
}
