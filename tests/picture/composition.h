#pragma once

#include "picture/raster.h"

// The control's two ways of putting its picture on the screen, carried out with the raster
// operations on plain buffers. `screen` stands for the control's client area (its size is
// the client size); both must leave exactly the pixels that the pixel rule gives.
namespace quarn::picture {

// The working copy of one paint: white over the client area, the picture copied onto it
// from the top-left corner as far as it reaches.
Raster BuildComposite(const Raster& picture, int w, int h);

// 1 exactly where the composite holds the key colour.
MonoRaster BuildMask(const Raster& composite);

// The masked copy: the composite goes to the screen where the mask is 0.
bool PaintThroughMask(const Raster& picture, Raster& screen);

// The same pixels with plain copies only, for a platform that cannot do the masked copy:
// the screen is cut out where the picture is opaque, the picture where it is transparent,
// and the two are joined.
void PaintThroughPlainCopies(const Raster& picture, Raster& screen);

}  // namespace quarn::picture
