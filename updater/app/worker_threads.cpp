/*
 * Gives each body its own thread and a shared flag set as the thread's last step, so that start()
 * can join the ended workers without waiting for running ones.
 */
#include "app/worker_threads.h"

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
        m_workers.push_back({std::move(thread), std::move(ended)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void WorkerThreads::joinEnded()
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        // A set flag means the body has returned, so this join is short.
        if (it->ended->load()) {
            it->thread.join();
            it = m_workers.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerThreads::joinAll()
{
    for (Worker& worker : m_workers) worker.thread.join();
    m_workers.clear();
}
