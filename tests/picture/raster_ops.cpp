/*
 * Computes blits pixel by pixel on in-memory rasters. Each blit takes its operation byte from the
 * raster operation code, walks the block through ForEachShared, brings source and destination into
 * the form ApplyRop3 combines, and writes the result straight into the destination. The overloads
 * differ in how a colour becomes one bit or a bit becomes a colour, while MaskBlt chooses between
 * two operations for each pixel.
 */
#include "raster_ops.h"

namespace quarn::picture {

namespace {

// ApplyRop3 works on all 32 bits and its complements can set the top byte, so results are cut to
// the colour before they are stored; otherwise equal colours could compare unequal.
constexpr std::uint32_t kColourBits = 0x00FFFFFF;
constexpr Pixel kDefaultBrush = kWhite;

// Visits each pixel of the block that both bitmaps hold.
template <typename Dst, typename Src, typename Visit>
void ForEachShared(const Dst& dst, int dx, int dy, int w, int h, const Src& src, int sx, int sy, Visit visit)
{
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            if (dst.Contains(dx + i, dy + j) && src.Contains(sx + i, sy + j)) {
                visit(dx + i, dy + j, sx + i, sy + j);
            }
        }
    }
}

}  // namespace

std::uint32_t ApplyRop3(std::uint8_t rop3, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination)
{
    std::uint32_t result = 0;
    // The operation byte is a truth table indexed by pattern * 4 + source * 2 + destination, and
    // each set bit adds the positions where the inputs have that combination. For 0xCC the set
    // bits are 2, 3, 6 and 7, the indexes with the source bit, so the result is the source.
    for (int index = 0; index < 8; ++index) {
        if (((rop3 >> index) & 1) == 0) continue;
        const std::uint32_t p = (index & 4) ? pattern : ~pattern;
        const std::uint32_t s = (index & 2) ? source : ~source;
        const std::uint32_t d = (index & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    return result;
}

void BitBlt(Raster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, std::uint32_t rop)
{
    const std::uint8_t rop3 = Rop3Of(rop);
    ForEachShared(dst, dx, dy, w, h, src, sx, sy, [&](int x, int y, int u, int v) {
        dst.Set(x, y, ApplyRop3(rop3, kDefaultBrush, src.At(u, v), dst.At(x, y)) & kColourBits);
    });
}

void BitBlt(MonoRaster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, Pixel srcBackground,
            std::uint32_t rop)
{
    const std::uint8_t rop3 = Rop3Of(rop);
    const std::uint32_t brushBit = 1;  // white maps to 1 on a monochrome surface
    ForEachShared(dst, dx, dy, w, h, src, sx, sy, [&](int x, int y, int u, int v) {
        const std::uint32_t s = (src.At(u, v) & kColourBits) == (srcBackground & kColourBits) ? 1 : 0;
        const std::uint32_t d = static_cast<std::uint32_t>(dst.At(x, y));
        // Complemented inputs fill the upper bits too; only bit 0 carries the pixel.
        dst.Set(x, y, static_cast<int>(ApplyRop3(rop3, brushBit, s, d) & 1));
    });
}

void BitBlt(Raster& dst, int dx, int dy, int w, int h, const MonoRaster& src, int sx, int sy, Pixel dstText,
            Pixel dstBackground, std::uint32_t rop)
{
    const std::uint8_t rop3 = Rop3Of(rop);
    ForEachShared(dst, dx, dy, w, h, src, sx, sy, [&](int x, int y, int u, int v) {
        const Pixel s = src.At(u, v) ? dstBackground : dstText;
        dst.Set(x, y, ApplyRop3(rop3, kDefaultBrush, s, dst.At(x, y)) & kColourBits);
    });
}

bool MaskBlt(Raster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, const MonoRaster& mask,
             int mx, int my, std::uint32_t rop4)
{
    if (w < 0 || h < 0) return false;
    // The block is a rectangle, so its first and last pixels stand for all of it. An empty block
    // reads no mask and succeeds.
    if (w > 0 && h > 0 && (!mask.Contains(mx, my) || !mask.Contains(mx + w - 1, my + h - 1))) {
        return false;
    }
    // Bits 16 to 23 hold the foreground operation and bits 24 to 31 the background one.
    const std::uint8_t foreground = static_cast<std::uint8_t>(rop4 >> 16);
    const std::uint8_t background = static_cast<std::uint8_t>(rop4 >> 24);
    ForEachShared(dst, dx, dy, w, h, src, sx, sy, [&](int x, int y, int u, int v) {
        // Clipping may skip leading pixels, so the mask position comes from the offset within the
        // block: with dx = 2 and mx = 0, x = 3 reads mask column 1.
        const std::uint8_t rop3 = mask.At(mx + (x - dx), my + (y - dy)) ? foreground : background;
        dst.Set(x, y, ApplyRop3(rop3, kDefaultBrush, src.At(u, v), dst.At(x, y)) & kColourBits);
    });
    return true;
}

}  // namespace quarn::picture
