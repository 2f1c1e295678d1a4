#pragma once

#include "download/sha512.h"

// SHA-512 through OpenSSL's EVP interface.
class OpenSslSha512 final : public Sha512 {
public:
    Sha512Digest digest(const std::uint8_t* data, std::size_t size) const override;
};
