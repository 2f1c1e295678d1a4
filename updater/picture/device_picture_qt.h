#pragma once

#include <QImage>

// The drawing of the device's side panel that the main window shows (bitmap 129), read
// from the program's built-in resources. Null only if the resources were not linked in.
QImage LoadDevicePicture();

// The same drawing at twice the size (536 × 124), marked with a device pixel ratio of 2 so
// that it covers the same area as bitmap 129.
QImage LoadSharpDevicePicture();
