#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "core/message.h"
#include "download/body_hashing_openssl.h"
#include "download/download_worker.h"
#include "partial_file.h"
#include "piece_lane.h"
#include "staged_file.h"

// The update's body written into its staged file as it arrives (quarn-update --save),
// through two buffers: while the download fills the one, a thread of the stream's own
// hashes the other and another writes it, so that neither the hashing nor the disk holds
// up the network (where no thread can be had, each piece is hashed and written as it is
// handed over). Memory stays two buffers whatever the update's size.
class StreamedUpdate final : public BodyStream {
public:
    // With `pinned`, SHA-256 is taken whatever the download asks, for the check of the
    // digest the user gave (--sha256) after it.
    StreamedUpdate(StagedFile& file, PartialFile& partial, bool pinned);
    // A body not ended is left as it is: the threads stop once they have done with the
    // buffer in their hands.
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
    // Hands the buffer being filled to the threads once they have done with the other one;
    // false when the file could not take a piece.
    bool handOver();
    texts::Message write(const std::uint8_t* data, std::size_t size);
    // Ends the threads; a failure of the hashing is thrown here, on the download's thread.
    void stop();

    StagedFile& m_file;
    PartialFile& m_partial;
    bool m_pinned;
    OpenSslBodyHashing m_hashing;
    std::vector<std::uint8_t> m_buffers[2];
    int m_filling = 0;         // the buffer the download fills
    std::size_t m_filled = 0;  // how much of it is filled

    texts::Message m_failure;  // written by the writing thread, read once it is idle
    std::uint64_t m_written = 0;
    std::exception_ptr m_hashFailure;
    std::unique_ptr<PieceLane> m_hashLane;
    std::unique_ptr<PieceLane> m_writeLane;
};
