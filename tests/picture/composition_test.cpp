/*
 * Checks the two painting paths against the pixel rule, which serves as the reference. A small
 * fixed picture first pins down the composite and the mask; then random pictures and backdrops go
 * through the rule, the masked copy and the plain copies, and the three results must match pixel
 * for pixel.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "composition.h"
#include "picture/pixel_rule.h"
#include "raster_text.h"

namespace {

using namespace quarn::picture;

// Colours that stress the key comparison: exact white, white with one channel one step
// off, black, the panel grey, and arbitrary colours.
Pixel InterestingColour(std::mt19937& rng)
{
    static const Pixel kNearKey[] = {kWhite,
                                     kWhite,
                                     MakePixel(254, 255, 255),
                                     MakePixel(255, 254, 255),
                                     MakePixel(255, 255, 254),
                                     kBlack,
                                     MakePixel(247, 247, 247)};
    std::uniform_int_distribution<int> pick(0, 9);
    // 0 to 6 pick from the table, where white stands twice and so comes up in about two of ten
    // draws; 7 to 9 give a colour from the whole 24-bit range.
    const int i = pick(rng);
    if (i < 7) return kNearKey[i];
    return std::uniform_int_distribution<Pixel>(0, 0xFFFFFF)(rng);
}

Raster RandomRaster(std::mt19937& rng, int w, int h)
{
    Raster r(w, h);
    for (auto& p : r.pixels) p = InterestingColour(rng);
    return r;
}

TEST(Composition, MaskIsSetExactlyWhereTheCompositeIsWhite)
{
    const Raster picture = RasterOf(2, 1, {kWhite, MakePixel(254, 255, 255)});
    const Raster composite = BuildComposite(picture, 3, 2);
    EXPECT_EQ(composite, RasterOf(3, 2, {kWhite, MakePixel(254, 255, 255), kWhite, kWhite, kWhite, kWhite}))
        << RasterText(composite);
    // The near-white pixel alone gives 0; the four pixels that the picture does not reach are
    // white and so count as key colour.
    EXPECT_EQ(BuildMask(composite).bits, (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 1}));
}

TEST(Composition, BothPathsGiveThePixelRulesPixelsOverRandomPicturesAndBackdrops)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 rng(0x51ED);
    // Zero is included, so empty pictures and empty client areas can come up, as well as pictures
    // larger or smaller than the client area.
    std::uniform_int_distribution<int> side(0, 12);
    for (int round = 0; round < 300; ++round) {
        const Raster picture = RandomRaster(rng, side(rng), side(rng));
        const Raster backdrop = RandomRaster(rng, side(rng), side(rng));
        const std::string where = "round " + std::to_string(round) + ": picture " + std::to_string(picture.width) +
                                  "x" + std::to_string(picture.height) + ", client " + std::to_string(backdrop.width) +
                                  "x" + std::to_string(backdrop.height);

        // Each path overwrites the raster it paints on, so each gets its own copy of the backdrop.
        Raster byRule = backdrop;
        ApplyPixelRule(picture, byRule);
        Raster byMask = backdrop;
        ASSERT_TRUE(PaintThroughMask(picture, byMask)) << where;
        Raster byCopies = backdrop;
        PaintThroughPlainCopies(picture, byCopies);

        ASSERT_EQ(byMask, byRule) << where << "\nmask path:\n" << RasterText(byMask) << "rule:\n" << RasterText(byRule);
        ASSERT_EQ(byCopies, byMask) << where << "\nplain copies:\n"
                                    << RasterText(byCopies) << "mask path:\n"
                                    << RasterText(byMask);
    }
}

}  // namespace
