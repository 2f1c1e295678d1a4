#pragma once

#include "download/sha512.h"

// SHA-512 through Windows' CNG (BCrypt), for a SHA-512 digest the server claims. Link bcrypt.
class Win32Sha512 final : public Sha512 {
public:
    Sha512Digest digest(const std::uint8_t* data, std::size_t size) const override;
};
