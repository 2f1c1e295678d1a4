#include "streamed_update.h"

#include <algorithm>
#include <system_error>

namespace {

// Each write: large enough that the system calls cost nothing next to the bytes, small
// enough that two of them keep the save's memory small.
constexpr std::size_t kBufferSize = 2 * 1024 * 1024;

}  // namespace

StreamedUpdate::StreamedUpdate(StagedFile& file, PartialFile& partial, bool pinned)
    : m_file(file), m_partial(partial), m_pinned(pinned)
{}

StreamedUpdate::~StreamedUpdate()
{
    stop();
}

bool StreamedUpdate::begin(std::uint32_t length, bool sha256, bool sha512)
{
    m_hashing.begin(sha256 || m_pinned, sha512);
    m_failure = m_file.open(m_partial, length);
    if (!m_failure.empty()) return false;
    for (auto& buffer : m_buffers) buffer.resize(std::clamp<std::size_t>(length, 1, kBufferSize));
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to be had: each piece is hashed and written as it is handed over.
    }
    return true;
}

std::pair<std::uint8_t*, std::size_t> StreamedUpdate::room()
{
    std::vector<std::uint8_t>& buffer = m_buffers[m_filling];
    return {buffer.data() + m_filled, buffer.size() - m_filled};
}

bool StreamedUpdate::placed(std::size_t count)
{
    m_filled += count;
    return m_filled < m_buffers[m_filling].size() || handOver();
}

bool StreamedUpdate::end()
{
    if (m_filled > 0 && !handOver()) return false;
    stop();
    return m_failure.empty();
}

texts::Message StreamedUpdate::take(const std::uint8_t* data, std::size_t size)
{
    m_hashing.add(data, size);
    return m_file.write(data, size);
}

bool StreamedUpdate::handOver()
{
    const std::uint8_t* piece = m_buffers[m_filling].data();
    const std::size_t size = std::exchange(m_filled, 0);
    m_filling ^= 1;
    if (!m_thread.joinable()) {
        m_failure = take(piece, size);
        if (m_failure.empty()) m_written += size;
        return m_failure.empty();
    }
    std::unique_lock held(m_mutex);
    // The other buffer is filled next: the thread must have done with it.
    m_changed.wait(held, [this] { return m_handedSize == 0; });
    if (!m_failure.empty()) return false;
    m_handed = piece;
    m_handedSize = size;
    m_changed.notify_all();
    return true;
}

void StreamedUpdate::run()
{
    std::unique_lock held(m_mutex);
    for (;;) {
        m_changed.wait(held, [this] { return m_handedSize > 0 || m_stopping; });
        if (m_handedSize == 0) return;
        const std::uint8_t* piece = m_handed;
        const std::size_t size = m_handedSize;
        held.unlock();
        texts::Message failure = take(piece, size);
        held.lock();
        if (failure.empty()) {
            m_written += size;
        } else {
            m_failure = std::move(failure);
            m_stopping = true;
        }
        m_handedSize = 0;
        m_changed.notify_all();
    }
}

void StreamedUpdate::stop()
{
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard held(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}
