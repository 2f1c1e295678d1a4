#pragma once

#include "picture/raster.h"

// Bitmap 129: the Quarn's side panel with the ENTER key, the PORT socket and the slide
// switch set to D/L. Pure white outside the panel, light grey (247, 247, 247) on it.
// Needs the label font loaded (label_font.h).
// `scale` 1 gives the 268 × 62 picture; 2 the same drawing at 536 × 124 for screens with
// twice the pixel density.
quarn::picture::Raster DrawDevicePicture(int scale = 1);
