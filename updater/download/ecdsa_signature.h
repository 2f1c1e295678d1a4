#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// An ECDSA P-256 signature as its two numbers, each big-endian and padded to 32 bytes.
struct EcdsaSignature {
    std::array<std::uint8_t, 32> r{};
    std::array<std::uint8_t, 32> s{};
};

// The signature DER bytes hold: SEQUENCE { INTEGER r, INTEGER s }, in DER's one spelling
// (minimal lengths, no needless leading zero byte), both numbers positive and of at most
// 32 bytes, nothing after the sequence. Anything else is nullopt.
std::optional<EcdsaSignature> ParseDerEcdsaSignature(const std::vector<std::uint8_t>& der);
