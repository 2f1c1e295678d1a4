#pragma once

#include <memory>

#include <cstddef>
#include <cstdint>

#include "download/sha256.h"
#include "download/sha512.h"

// The digests of a body taken piece by piece as it arrives, for a body that is never held
// whole (quarn-update --save writes it to its file as it comes), through OpenSSL's EVP
// interface (SHA-NI and the like where the processor has them). Only the digests asked for
// are computed: each costs a pass over every byte.
class OpenSslBodyHashing {
public:
    OpenSslBodyHashing();
    ~OpenSslBodyHashing();
    OpenSslBodyHashing(const OpenSslBodyHashing&) = delete;
    OpenSslBodyHashing& operator=(const OpenSslBodyHashing&) = delete;

    // A new body begins; the digests it needs.
    void begin(bool sha256, bool sha512);
    // The next bytes of the body, in order.
    void add(const std::uint8_t* data, std::size_t size);
    // Once every byte is added: the digests asked for in begin(), the same on every call.
    Sha256Digest sha256();
    Sha512Digest sha512();

private:
    struct Contexts;
    std::unique_ptr<Contexts> m_contexts;
};
