#include "download/update_key.h"

#include <algorithm>
#include <iterator>

#include "download/base64.h"

namespace {

// SEQUENCE { SEQUENCE { OID id-ecPublicKey, OID prime256v1 }, BIT STRING (no unused bits)
// holding 04 (an uncompressed point) } before the point's two coordinates.
constexpr std::uint8_t kPrefix[] = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x02, 0x01, 0x06,
                                    0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07, 0x03, 0x42, 0x00, 0x04};
constexpr std::size_t kKeySize = sizeof kPrefix + 64;

}  // namespace

std::optional<UpdateKey> ParseUpdateKey(std::string_view base64Text)
{
    std::optional<std::vector<std::uint8_t>> der = DecodeBase64(base64Text);
    if (!der || der->size() != kKeySize || !std::equal(std::begin(kPrefix), std::end(kPrefix), der->begin()))
        return std::nullopt;
    UpdateKey key;
    std::copy_n(der->begin() + sizeof kPrefix, 32, key.x.begin());
    std::copy_n(der->begin() + sizeof kPrefix + 32, 32, key.y.begin());
    if (!IsOnP256Curve(key.x, key.y)) return std::nullopt;
    key.subjectPublicKeyInfo = std::move(*der);
    return key;
}
