#include "download/p256_curve.h"

namespace {

// A number below 2^256 as eight 32-bit limbs, the least significant first. Slow, plain
// arithmetic: it runs a few times per program start, on public values only.
using Limbs = std::array<std::uint32_t, 8>;

constexpr Limbs kPrime = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x00000000,
                          0x00000000, 0x00000000, 0x00000001, 0xFFFFFFFF};
constexpr Limbs kB = {0x27D2604B, 0x3BCE3C3E, 0xCC53B0F6, 0x651D06B0, 0x769886BC, 0xB3EBBD55, 0xAA3A93E7, 0x5AC635D8};

Limbs FromBigEndian(const P256Coordinate& bytes)
{
    Limbs limbs{};
    for (std::size_t i = 0; i < 32; ++i) limbs[(31 - i) / 4] |= std::uint32_t{bytes[i]} << (8 * ((31 - i) % 4));
    return limbs;
}

bool Below(const Limbs& a, const Limbs& b)
{
    for (std::size_t i = 8; i-- > 0;) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

// a - b, and whether it borrowed past the top.
bool Subtract(const Limbs& a, const Limbs& b, Limbs& out)
{
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint64_t difference = std::uint64_t{a[i]} - b[i] - borrow;
        out[i] = static_cast<std::uint32_t>(difference);
        borrow = (difference >> 63) & 1;
    }
    return borrow != 0;
}

// (a + b) mod p, for a and b below p.
Limbs AddMod(const Limbs& a, const Limbs& b)
{
    Limbs sum{};
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::uint64_t total = std::uint64_t{a[i]} + b[i] + carry;
        sum[i] = static_cast<std::uint32_t>(total);
        carry = total >> 32;
    }
    if (carry != 0 || !Below(sum, kPrime)) Subtract(sum, kPrime, sum);
    return sum;
}

// (a - b) mod p, for a and b below p.
Limbs SubMod(const Limbs& a, const Limbs& b)
{
    Limbs difference{};
    if (Subtract(a, b, difference)) {
        // Wrapped below zero: adding p back wraps past the top again, to the right value.
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint64_t total = std::uint64_t{difference[i]} + kPrime[i] + carry;
            difference[i] = static_cast<std::uint32_t>(total);
            carry = total >> 32;
        }
    }
    return difference;
}

// (a * b) mod p by doubling and adding, for a and b below p.
Limbs MulMod(const Limbs& a, const Limbs& b)
{
    Limbs product{};
    for (std::size_t bit = 256; bit-- > 0;) {
        product = AddMod(product, product);
        if ((b[bit / 32] >> (bit % 32)) & 1) product = AddMod(product, a);
    }
    return product;
}

}  // namespace

bool IsOnP256Curve(const P256Coordinate& xBytes, const P256Coordinate& yBytes)
{
    const Limbs x = FromBigEndian(xBytes);
    const Limbs y = FromBigEndian(yBytes);
    if (!Below(x, kPrime) || !Below(y, kPrime)) return false;
    const Limbs threeX = AddMod(AddMod(x, x), x);
    const Limbs right = AddMod(SubMod(MulMod(MulMod(x, x), x), threeX), kB);
    return MulMod(y, y) == right;
}
