#pragma once

#include "download/sha256.h"

// The SHA-256 of one update's bytes, taken once: every check of those same bytes (the
// server's digests, the pinned digest, the maker's signature) and the history then share
// it instead of hashing the update again. Any other bytes are hashed as asked.
class KnownSha256 final : public Sha256 {
public:
    KnownSha256(const Sha256& sha256, const std::uint8_t* data, std::size_t size)
        : m_sha256(sha256), m_data(data), m_size(size), m_digest(sha256.digest(data, size))
    {}

    Sha256Digest digest(const std::uint8_t* data, std::size_t size) const override
    {
        return data == m_data && size == m_size ? m_digest : m_sha256.digest(data, size);
    }
    const Sha256Digest& known() const { return m_digest; }

private:
    const Sha256& m_sha256;
    const std::uint8_t* m_data;
    std::size_t m_size;
    Sha256Digest m_digest;
};
