#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Standard base64 with padding, written out on its own so that the product's decoder is
// checked against an encoder it does not share.
inline std::string EncodeBase64(const std::uint8_t* bytes, std::size_t size)
{
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n =
            (bytes[i] << 16) | (i + 1 < size ? bytes[i + 1] << 8 : 0) | (i + 2 < size ? bytes[i + 2] : 0);
        text += kAlphabet[(n >> 18) & 63];
        text += kAlphabet[(n >> 12) & 63];
        text += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
        text += i + 2 < size ? kAlphabet[n & 63] : '=';
    }
    return text;
}

template <typename Bytes>
std::string EncodeBase64(const Bytes& bytes)
{
    return EncodeBase64(bytes.data(), bytes.size());
}
