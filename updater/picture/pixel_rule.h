#pragma once

#include <optional>

#include "picture/raster.h"

namespace quarn::picture {

// The one colour the control never paints. It is fixed rather than sampled from the
// picture, so a picture whose corner happens to be another colour still works.
inline constexpr Pixel kKeyColour = kWhite;

inline constexpr bool IsKeyColour(Pixel c)
{
    return (c & 0x00FFFFFF) == kKeyColour;
}

// What the control's working copy holds at (x, y): the picture, laid top-left on the
// client area and unscaled, where it reaches; white beyond it.
Pixel CompositePixel(const Raster& picture, int x, int y);

// The colour painted at (x, y) of the client area, or nothing where the screen is to
// stay as it is.
std::optional<Pixel> PaintedPixel(const Raster& picture, int x, int y);

// Paints `picture` onto `screen`, which stands for the control's whole client area.
void ApplyPixelRule(const Raster& picture, Raster& screen);

}  // namespace quarn::picture
