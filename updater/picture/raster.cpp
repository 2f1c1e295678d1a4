#include "raster.h"

namespace quarn::picture {

namespace {
std::size_t Area(int w, int h)
{
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
}
}  // namespace

Raster::Raster(int w, int h, Pixel fill)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), pixels(Area(w, h), fill & 0x00FFFFFF)
{}

MonoRaster::MonoRaster(int w, int h, int fill)
    : width(w > 0 ? w : 0), height(h > 0 ? h : 0), bits(Area(w, h), fill ? 1 : 0)
{}

}  // namespace quarn::picture
