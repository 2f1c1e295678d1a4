#pragma once

#include <QImage>

#include "picture/raster.h"

namespace quarn::picture {

// The colours of `image`, alpha dropped (an image with alpha counts as if drawn on black).
Raster RasterFromImage(const QImage& image);

}  // namespace quarn::picture
