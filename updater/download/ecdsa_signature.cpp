#include "download/ecdsa_signature.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kInteger = 0x02;

// Reads one INTEGER at `at` into `number`; moves `at` past it. A P-256 signature's
// lengths all fit the short form (below 128), the only DER form for them.
bool ReadNumber(const std::vector<std::uint8_t>& der, std::size_t& at, std::array<std::uint8_t, 32>& number)
{
    if (der.size() - at < 2 || der[at] != kInteger) return false;
    std::size_t length = der[at + 1];
    at += 2;
    if (length == 0 || length >= 0x80 || length > der.size() - at) return false;
    const std::uint8_t* content = der.data() + at;
    at += length;
    if (content[0] & 0x80) return false;                                         // negative
    if (content[0] == 0 && (length == 1 || !(content[1] & 0x80))) return false;  // zero, or a needless 00
    if (content[0] == 0) {
        ++content;
        --length;
    }
    if (length > number.size()) return false;
    number.fill(0);
    std::copy_n(content, length, number.end() - static_cast<std::ptrdiff_t>(length));
    return true;
}

}  // namespace

std::optional<EcdsaSignature> ParseDerEcdsaSignature(const std::vector<std::uint8_t>& der)
{
    if (der.size() < 2 || der[0] != kSequence || der[1] >= 0x80 || der[1] != der.size() - 2) return std::nullopt;
    EcdsaSignature signature;
    std::size_t at = 2;
    if (!ReadNumber(der, at, signature.r) || !ReadNumber(der, at, signature.s) || at != der.size()) return std::nullopt;
    return signature;
}
