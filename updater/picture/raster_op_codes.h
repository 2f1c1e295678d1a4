#pragma once

#include <cstdint>

// Raster operation codes as the Windows graphics layer defines them: the painting adapter
// passes them to the blits, and the software model of the blits in the tests reads them.
namespace quarn::picture {

// Bits 16..23 hold the ternary operation's truth table, indexed by
// (pattern << 2) | (source << 1) | destination; the low word is only an encoding hint.
inline constexpr std::uint32_t kSrcCopy = 0x00CC0020;       // S
inline constexpr std::uint32_t kSrcAnd = 0x008800C6;        // S & D
inline constexpr std::uint32_t kDstAndNotSrc = 0x00220326;  // D & ~S (DSna)
inline constexpr std::uint32_t kSrcPaint = 0x00EE0086;      // S | D
// Four-operand code for the masked copy: top byte applies where the mask is 0 (here
// SRCCOPY), bits 16..23 where it is 1 (here the destination, left as it is).
inline constexpr std::uint32_t kMaskedCopy = 0xCCAA0020;

inline constexpr std::uint8_t Rop3Of(std::uint32_t rop)
{
    return static_cast<std::uint8_t>(rop >> 16);
}

}  // namespace quarn::picture
