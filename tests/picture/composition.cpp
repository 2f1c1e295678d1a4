/*
 * Paints a picture onto a screen raster so that its key-coloured pixels leave the screen as it
 * was, in two ways that must agree. Both start from a composite of the screen's size and a mask
 * made from it; one hands them to a single masked copy, the other joins two cut-outs off screen.
 */
#include "composition.h"

#include "picture/pixel_rule.h"
#include "raster_ops.h"

namespace quarn::picture {

namespace {
// Every fresh drawing context starts with these.
constexpr Pixel kDefaultText = kBlack;
constexpr Pixel kDefaultBackground = kWhite;
}  // namespace

Raster BuildComposite(const Raster& picture, int w, int h)
{
    Raster composite(w, h, kWhite);
    BitBlt(composite, 0, 0, w, h, picture, 0, 0, kSrcCopy);
    return composite;
}

MonoRaster BuildMask(const Raster& composite)
{
    MonoRaster mask(composite.width, composite.height);
    BitBlt(mask, 0, 0, composite.width, composite.height, composite, 0, 0, kKeyColour, kSrcCopy);
    return mask;
}

bool PaintThroughMask(const Raster& picture, Raster& screen)
{
    const int w = screen.width;
    const int h = screen.height;
    const Raster composite = BuildComposite(picture, w, h);
    const MonoRaster mask = BuildMask(composite);
    return MaskBlt(screen, 0, 0, w, h, composite, 0, 0, mask, 0, 0, kMaskedCopy);
}

void PaintThroughPlainCopies(const Raster& picture, Raster& screen)
{
    const int w = screen.width;
    const int h = screen.height;
    Raster composite = BuildComposite(picture, w, h);
    // Taken before the composite is blackened below, which would wipe out the key colour.
    const MonoRaster mask = BuildMask(composite);

    Raster backdrop(w, h, kBlack);
    BitBlt(backdrop, 0, 0, w, h, screen, 0, 0, kSrcCopy);
    // Both conversions below need black text and a white background in the destination
    // context: 1 bits become white, 0 bits black.
    BitBlt(backdrop, 0, 0, w, h, mask, 0, 0, kDefaultText, kDefaultBackground, kSrcAnd);
    // Where the mask is 1 the source is white, and ANDing with its inverse turns the composite
    // black; elsewhere the composite is kept.
    BitBlt(composite, 0, 0, w, h, mask, 0, 0, kDefaultText, kDefaultBackground, kDstAndNotSrc);
    // At each pixel one side is now black (0), so the OR yields the other unchanged.
    BitBlt(backdrop, 0, 0, w, h, composite, 0, 0, kSrcPaint);
    BitBlt(screen, 0, 0, w, h, backdrop, 0, 0, kSrcCopy);
}

}  // namespace quarn::picture
