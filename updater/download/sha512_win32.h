#pragma once

#include "download/sha512.h"

// SHA-512 through Windows (CNG, or CryptoAPI where there is no CNG: cng_digest_win32.h), for
// a SHA-512 digest the server claims.
class Win32Sha512 final : public Sha512 {
public:
    Sha512Digest digest(const std::uint8_t* data, std::size_t size) const override;
};
