#include "pixel_rule.h"

namespace quarn::picture {

Pixel CompositePixel(const Raster& picture, int x, int y)
{
    return picture.Contains(x, y) ? picture.At(x, y) : kWhite;
}

std::optional<Pixel> PaintedPixel(const Raster& picture, int x, int y)
{
    const Pixel c = CompositePixel(picture, x, y);
    if (IsKeyColour(c)) return std::nullopt;
    return c;
}

void ApplyPixelRule(const Raster& picture, Raster& screen)
{
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            if (const auto c = PaintedPixel(picture, x, y)) screen.Set(x, y, *c);
        }
    }
}

}  // namespace quarn::picture
