#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A thread that does one job with each piece of bytes it is handed, one piece at a time,
// while the thread that hands them goes on with the next.
class PieceLane {
public:
    // The job; false when it takes no more pieces.
    using Job = std::function<bool(const std::uint8_t* data, std::size_t size)>;

    // Starts the thread; throws std::system_error when there is none to be had.
    explicit PieceLane(Job job);
    // Finishes the piece in hand, then ends the thread.
    ~PieceLane();
    PieceLane(const PieceLane&) = delete;
    PieceLane& operator=(const PieceLane&) = delete;

    // Waits until the piece handed before is done: its bytes may be used again. False when
    // the job has refused a piece (it takes none from then on).
    bool idle();
    // Hands over the next piece; only once idle() said true. The bytes stay as they are
    // until the next idle().
    void hand(const std::uint8_t* data, std::size_t size);

private:
    void run();

    Job m_job;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::uint8_t* m_piece = nullptr;
    std::size_t m_size = 0;  // 0: no piece in hand
    bool m_refused = false;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once everything it uses is there
};
