#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "download/p256_curve.h"

// The maker's public key (the UpdateKey setting): an ECDSA key on the curve P-256.
struct UpdateKey {
    std::vector<std::uint8_t> subjectPublicKeyInfo;  // the DER the setting holds
    P256Coordinate x{};                              // its point
    P256Coordinate y{};
};

// The key the setting's text holds: the standard base64 (base64.h) of the DER
// SubjectPublicKeyInfo of an id-ecPublicKey on the named curve prime256v1 with its point
// uncompressed, as `openssl pkey -pubout -outform DER` writes it, and the point on the
// curve. DER has one spelling for each key, so the whole encoding is known but for the
// point. Anything else is nullopt.
std::optional<UpdateKey> ParseUpdateKey(std::string_view base64Text);
