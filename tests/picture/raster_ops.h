#pragma once

#include <cstdint>

#include "picture/raster.h"
#include "picture/raster_op_codes.h"

// Raster operations as the Windows graphics layer defines them, on plain buffers: the
// control's two ways of compositing are checked against each other with these, and they
// document exactly what the GDI calls are relied on to do.
namespace quarn::picture {

// Applies the ternary operation `rop3` bit by bit to pattern, source and destination.
std::uint32_t ApplyRop3(std::uint8_t rop3, std::uint32_t pattern, std::uint32_t source, std::uint32_t destination);

// Every blit below works on the w x h block at (dx, dy) in the destination and (sx, sy) in
// the source, clipped to both bitmaps: pixels that either bitmap does not hold are left
// untouched, as a blit from a smaller memory bitmap leaves them. The pattern is the
// default brush of a fresh context, white.

// Colour to colour.
void BitBlt(Raster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, std::uint32_t rop);

// Colour to monochrome: a source pixel equal to the source context's background colour
// counts as 1, any other as 0.
void BitBlt(MonoRaster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, Pixel srcBackground,
            std::uint32_t rop);

// Monochrome to colour: a 1 bit stands for the destination context's background colour,
// a 0 bit for its text colour.
void BitBlt(Raster& dst, int dx, int dy, int w, int h, const MonoRaster& src, int sx, int sy, Pixel dstText,
            Pixel dstBackground, std::uint32_t rop);

// Colour to colour through a monochrome mask read at (mx, my): where the mask is 1 the
// foreground operation of `rop4` applies, where it is 0 the background operation. Fails,
// changing nothing, when the mask does not cover the block.
bool MaskBlt(Raster& dst, int dx, int dy, int w, int h, const Raster& src, int sx, int sy, const MonoRaster& mask,
             int mx, int my, std::uint32_t rop4);

}  // namespace quarn::picture
