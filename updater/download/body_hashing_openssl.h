#pragma once

#include <memory>

#include "download/body_hashing.h"

// BodyHashing through OpenSSL's EVP interface (SHA-NI and the like where the processor has
// them, as for the one-call digests).
class OpenSslBodyHashing final : public BodyHashing {
public:
    OpenSslBodyHashing();
    ~OpenSslBodyHashing() override;
    OpenSslBodyHashing(const OpenSslBodyHashing&) = delete;
    OpenSslBodyHashing& operator=(const OpenSslBodyHashing&) = delete;

    void begin(bool sha256, bool sha512) override;
    void add(const std::uint8_t* data, std::size_t size) override;
    Sha256Digest sha256() override;
    Sha512Digest sha512() override;

private:
    struct Contexts;
    std::unique_ptr<Contexts> m_contexts;
};
