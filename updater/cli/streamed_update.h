#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/message.h"
#include "download/body_hashing_openssl.h"
#include "download/download_worker.h"
#include "partial_file.h"
#include "staged_file.h"

// The update's body written into its staged file as it arrives (quarn-update --save),
// through two buffers: while the download fills the one, a thread of the stream's own
// hashes the other and writes it, so that neither the hashing nor the disk holds up the
// network. Memory stays two buffers whatever the update's size.
class StreamedUpdate final : public BodyStream {
public:
    // With `pinned`, SHA-256 is taken whatever the download asks, for the check of the
    // digest the user gave (--sha256) after it.
    StreamedUpdate(StagedFile& file, PartialFile& partial, bool pinned);
    // A body not ended is left as it is: the thread is stopped once it has done with the
    // buffer in its hands.
    ~StreamedUpdate() override;
    StreamedUpdate(const StreamedUpdate&) = delete;
    StreamedUpdate& operator=(const StreamedUpdate&) = delete;

    bool begin(std::uint32_t length, bool sha256, bool sha512) override;
    std::pair<std::uint8_t*, std::size_t> room() override;
    bool placed(std::size_t count) override;
    bool end() override;
    Sha256Digest sha256() override { return m_hashing.sha256(); }
    Sha512Digest sha512() override { return m_hashing.sha512(); }

    // Why the file could not take the body; empty while it could.
    const texts::Message& failure() const { return m_failure; }
    // How many bytes are in the file.
    std::uint64_t written() const { return m_written; }

private:
    // Hands the buffer being filled to the thread once it has done with the other one;
    // false when the file could not take a piece.
    bool handOver();
    // Hashes and writes one piece (on the stream's thread, or on the caller's where no
    // thread could be started).
    texts::Message take(const std::uint8_t* data, std::size_t size);
    void run();
    void stop();

    StagedFile& m_file;
    PartialFile& m_partial;
    bool m_pinned;
    OpenSslBodyHashing m_hashing;
    std::vector<std::uint8_t> m_buffers[2];
    int m_filling = 0;         // the buffer the download fills
    std::size_t m_filled = 0;  // how much of it is filled

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::uint8_t* m_handed = nullptr;  // the piece in the thread's hands
    std::size_t m_handedSize = 0;            // 0: none
    bool m_stopping = false;
    texts::Message m_failure;
    std::uint64_t m_written = 0;
    std::thread m_thread;
};
