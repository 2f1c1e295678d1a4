#include "piece_lane.h"

#include <utility>

PieceLane::PieceLane(Job job) : m_job(std::move(job)), m_thread([this] { run(); }) {}

PieceLane::~PieceLane()
{
    {
        const std::lock_guard held(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool PieceLane::idle()
{
    std::unique_lock held(m_mutex);
    m_changed.wait(held, [this] { return m_size == 0; });
    return !m_refused;
}

void PieceLane::hand(const std::uint8_t* data, std::size_t size)
{
    {
        const std::lock_guard held(m_mutex);
        m_piece = data;
        m_size = size;
    }
    m_changed.notify_all();
}

void PieceLane::run()
{
    std::unique_lock held(m_mutex);
    for (;;) {
        m_changed.wait(held, [this] { return m_size > 0 || m_stopping; });
        if (m_size == 0) return;
        const std::uint8_t* piece = m_piece;
        const std::size_t size = m_size;
        held.unlock();
        const bool taken = m_job(piece, size);
        held.lock();
        if (!taken) m_refused = m_stopping = true;
        m_size = 0;
        m_changed.notify_all();
    }
}
