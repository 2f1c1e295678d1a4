#pragma once

#include <windows.h>

// How a paint put the picture on the screen.
enum class CompositionPath {
    MaskedCopy,   // one MaskBlt through the white mask
    PlainCopies,  // the backdrop cut out and joined with plain BitBlt operations
};

// Paints `picture` onto `target` at (0, 0) over w x h pixels with every pure-white pixel
// left as the target shows it; beyond the picture's right and bottom edges the target
// is left as it is too. Every graphics object it makes is released before it returns.
// With `maskedCopyAllowed` false the plain copies are used from the start (what a
// platform without MaskBlt gets).
CompositionPath PaintWithWhiteTransparent(HDC target, HBITMAP picture, int w, int h, bool maskedCopyAllowed = true);
