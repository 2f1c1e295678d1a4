#pragma once

#include <cstdint>
#include <iterator>
#include <string>

// Bytes as lowercase hexadecimal digits, two for each byte, as the update history keeps
// digests and run ids.
template <typename Bytes>
std::string LowerHex(const Bytes& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * std::size(bytes));
    for (const std::uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}
