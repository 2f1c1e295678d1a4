#include "raster_qt.h"

namespace quarn::picture {

Raster RasterFromImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Raster raster(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) raster.Set(x, y, line[x] & 0x00FFFFFF);
    }
    return raster;
}

}  // namespace quarn::picture
