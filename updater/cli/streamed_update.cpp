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
    m_hashLane.reset();
    m_writeLane.reset();
}

bool StreamedUpdate::begin(std::uint32_t length, bool sha256, bool sha512)
{
    m_hashing.begin(sha256 || m_pinned, sha512);
    m_failure = m_file.open(m_partial, length);
    if (!m_failure.empty()) return false;
    for (auto& buffer : m_buffers) buffer.resize(std::clamp<std::size_t>(length, 1, kBufferSize));
    try {
        m_hashLane = std::make_unique<PieceLane>([this](const std::uint8_t* data, std::size_t size) {
            try {
                m_hashing.add(data, size);
                return true;
            } catch (...) {
                m_hashFailure = std::current_exception();
                return false;
            }
        });
        m_writeLane = std::make_unique<PieceLane>(
            [this](const std::uint8_t* data, std::size_t size) { return write(data, size).empty(); });
    } catch (const std::system_error&) {
        // No threads to be had: each piece is hashed and written as it is handed over.
        m_hashLane.reset();
        m_writeLane.reset();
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

texts::Message StreamedUpdate::write(const std::uint8_t* data, std::size_t size)
{
    m_failure = m_file.write(data, size);
    if (m_failure.empty()) m_written += size;
    return m_failure;
}

bool StreamedUpdate::handOver()
{
    const std::uint8_t* piece = m_buffers[m_filling].data();
    const std::size_t size = std::exchange(m_filled, 0);
    m_filling ^= 1;
    if (!m_writeLane) {
        m_hashing.add(piece, size);
        return write(piece, size).empty();
    }
    // The other buffer is filled next: both threads must have done with it.
    const bool hashed = m_hashLane->idle();
    const bool written = m_writeLane->idle();
    if (!hashed) stop();  // throws the hashing's failure
    if (!written) return false;
    m_hashLane->hand(piece, size);
    m_writeLane->hand(piece, size);
    return true;
}

void StreamedUpdate::stop()
{
    m_hashLane.reset();
    m_writeLane.reset();
    if (m_hashFailure) std::rethrow_exception(std::exchange(m_hashFailure, nullptr));
}
