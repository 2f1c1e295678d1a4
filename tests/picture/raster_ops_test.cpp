/*
 * Checks the blits on rasters of a few pixels, where each expected value can be worked out by
 * hand. The truth tables come first because every blit gets its result from ApplyRop3; the
 * conversions between colour and monochrome, the clipping and the masked copy build on them.
 */
#include <gtest/gtest.h>

#include "raster_ops.h"
#include "raster_text.h"

namespace {

using namespace quarn::picture;

TEST(RasterOps, TernaryOperationsFollowTheirTruthTables)
{
    // Each input bit pattern covers the four source/destination combinations twice,
    // once with the pattern bit clear and once set.
    const std::uint32_t p = 0b11110000, s = 0b11001100, d = 0b10101010;
    // Bit n of p, s and d spells n in binary, so the low byte of a result is the operation byte
    // itself: s & d is 0b10001000, or 0x88.
    const struct {
        const char* name;
        std::uint32_t rop;
        std::uint32_t expected;
    } cases[] = {
        {"SRCCOPY", kSrcCopy, s},
        {"SRCAND", kSrcAnd, s & d},
        {"DSna", kDstAndNotSrc, d & ~s & 0xFF},
        {"SRCPAINT", kSrcPaint, s | d},
        {"PATCOPY", 0x00F00021, p},
        {"DSTINVERT", 0x00550009, ~d & 0xFF},
        {"masked copy, foreground", kMaskedCopy, d},
        {"masked copy, background", kMaskedCopy >> 8, s},
    };
    for (const auto& c : cases) {
        // Complements also set the bits above the eight that the inputs describe, so these are
        // masked off.
        EXPECT_EQ(ApplyRop3(Rop3Of(c.rop), p, s, d) & 0xFF, c.expected) << c.name;
    }
}

TEST(RasterOps, ColourToMonochromeMarksTheSourceBackgroundColour)
{
    const Pixel red = MakePixel(255, 0, 0);
    const Raster src = RasterOf(4, 1, {red, kWhite, MakePixel(254, 0, 0), red});
    MonoRaster mask(4, 1, 0);
    // A background other than white shows the colour is taken from the context, not assumed.
    BitBlt(mask, 0, 0, 4, 1, src, 0, 0, red, kSrcCopy);
    // White and the red that is one step off both give 0: only an exact match with the background
    // counts.
    EXPECT_EQ(mask.bits, (std::vector<std::uint8_t>{1, 0, 0, 1}));
}

TEST(RasterOps, MonochromeToColourUsesTheDestinationsColours)
{
    const MonoRaster src = [] {
        MonoRaster m(2, 1);
        m.Set(0, 0, 1);
        return m;
    }();
    const Pixel text = MakePixel(1, 2, 3), background = MakePixel(200, 100, 50);
    Raster dst(2, 1, kBlack);
    BitBlt(dst, 0, 0, 2, 1, src, 0, 0, text, background, kSrcCopy);
    EXPECT_EQ(dst, RasterOf(2, 1, {background, text})) << RasterText(dst);

    // With black text on a white background, ANDing keeps the destination under a 1 bit and
    // blackens it under a 0 bit.
    Raster anded(2, 1, MakePixel(0x12, 0x34, 0x56));
    BitBlt(anded, 0, 0, 2, 1, src, 0, 0, kBlack, kWhite, kSrcAnd);
    EXPECT_EQ(anded, RasterOf(2, 1, {MakePixel(0x12, 0x34, 0x56), kBlack})) << RasterText(anded);
}

TEST(RasterOps, BlitsTouchOnlyPixelsBothBitmapsHold)
{
    const Pixel a = MakePixel(1, 1, 1), b = MakePixel(2, 2, 2), o = MakePixel(9, 9, 9);
    const Raster src = RasterOf(2, 1, {a, b});

    Raster fromSmaller(3, 2, o);
    BitBlt(fromSmaller, 0, 0, 3, 2, src, 0, 0, kSrcCopy);
    EXPECT_EQ(fromSmaller, RasterOf(3, 2, {a, b, o, o, o, o})) << RasterText(fromSmaller);

    Raster offEdges(3, 2, o);
    // Row -1 lies above both bitmaps, the block's third row is below the one-row source, and its
    // second column is x = 3, past the destination's right edge.
    BitBlt(offEdges, 2, -1, 2, 3, src, 0, -1, kSrcCopy);  // only (2, 0) <- (0, 0) is inside both
    EXPECT_EQ(offEdges, RasterOf(3, 2, {o, o, a, o, o, o})) << RasterText(offEdges);
}

TEST(RasterOps, MaskedCopyKeepsTheDestinationUnderMaskOnesAndFailsOnAShortMask)
{
    const Pixel s = MakePixel(10, 20, 30), d = MakePixel(40, 50, 60);
    const Raster src(3, 1, s);
    MonoRaster mask(3, 1);
    // Only the middle pixel keeps the destination; the zeros on either side take the source.
    mask.Set(1, 0, 1);

    Raster dst(3, 1, d);
    EXPECT_TRUE(MaskBlt(dst, 0, 0, 3, 1, src, 0, 0, mask, 0, 0, kMaskedCopy));
    EXPECT_EQ(dst, RasterOf(3, 1, {s, d, s})) << RasterText(dst);

    Raster untouched(3, 1, d);
    // The block's last pixel needs mask column 2, but a mask two wide ends at column 1.
    EXPECT_FALSE(MaskBlt(untouched, 0, 0, 3, 1, src, 0, 0, MonoRaster(2, 1), 0, 0, kMaskedCopy));
    EXPECT_EQ(untouched, Raster(3, 1, d));
}

}  // namespace
