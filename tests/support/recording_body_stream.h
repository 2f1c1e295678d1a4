#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "download/body_hashing_openssl.h"
#include "download/download_worker.h"

// A BodyStream that keeps the body it is given, through a room of `roomSize` bytes at a
// time (one smaller than the reads cuts them, and so changes which percentages are sent),
// hashing it with OpenSSL, and records what the download asked of it.
class RecordingBodyStream : public BodyStream {
public:
    explicit RecordingBodyStream(std::size_t roomSize = 4096) : m_room(roomSize) {}

    std::vector<std::uint32_t> begun;  // the length of every begin()
    bool sha256Asked = false;
    bool sha512Asked = false;
    bool ended = false;
    std::string body;
    // Refuses the piece that would take the body past this many bytes.
    std::size_t refuseAfter = static_cast<std::size_t>(-1);

    bool begin(std::uint32_t length, bool sha256, bool sha512) override
    {
        begun.push_back(length);
        sha256Asked = sha256;
        sha512Asked = sha512;
        m_hashing.begin(sha256, sha512);
        return true;
    }
    std::pair<std::uint8_t*, std::size_t> room() override { return {m_room.data(), m_room.size()}; }
    bool placed(std::size_t count) override
    {
        if (body.size() + count > refuseAfter) return false;
        body.append(reinterpret_cast<const char*>(m_room.data()), count);
        m_hashing.add(m_room.data(), count);
        return true;
    }
    bool end() override
    {
        ended = true;
        return true;
    }
    Sha256Digest sha256() override { return m_hashing.sha256(); }
    Sha512Digest sha512() override { return m_hashing.sha512(); }

private:
    std::vector<std::uint8_t> m_room;
    OpenSslBodyHashing m_hashing;
};
