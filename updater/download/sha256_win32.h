#pragma once

#include "download/sha256.h"

// SHA-256 through Windows (CNG, or CryptoAPI where there is no CNG: cng_digest_win32.h), for
// the digest check on Windows.
class Win32Sha256 final : public Sha256 {
public:
    Sha256Digest digest(const std::uint8_t* data, std::size_t size) const override;
};
