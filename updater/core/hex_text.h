#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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

// Whether `text` is a SHA-256 digest as the history keeps it: 64 lowercase hexadecimal
// digits.
inline bool IsLowerHexSha256(std::string_view text)
{
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}
