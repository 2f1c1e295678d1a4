#pragma once

#include <array>
#include <cstdint>

using P256Coordinate = std::array<std::uint8_t, 32>;  // big-endian, as a key's point carries it

// Whether (x, y) is a point of the curve P-256 (y^2 = x^3 - 3x + b modulo p, both
// coordinates below p). A key whose point is not on the curve is no key: its "signatures"
// prove nothing, and some libraries misbehave on such points.
bool IsOnP256Curve(const P256Coordinate& x, const P256Coordinate& y);
