#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using Sha512Digest = std::array<std::uint8_t, 64>;

// SHA-512 as the platform's cryptography library computes it, for a SHA-512 digest that
// the update server claims. One call covers the whole input, as with Sha256.
class Sha512 {
public:
    virtual ~Sha512() = default;
    virtual Sha512Digest digest(const std::uint8_t* data, std::size_t size) const = 0;
};
