/*
 * Checks ApplyPixelRule, which lays a picture over a screen buffer from the top-left corner and
 * keeps the screen's own pixel where the picture is white or does not reach. Each test fills a
 * buffer, applies the rule in place and compares the result with what the rule should give.
 * Between them they vary the size of the area, the colour that is nearly white, and the two
 * extremes of an all-white and a fully opaque picture.
 */
#include <gtest/gtest.h>

#include "picture/pixel_rule.h"
#include "raster_text.h"

namespace {

using namespace quarn::picture;

constexpr Pixel R = MakePixel(200, 0, 0);
constexpr Pixel G = MakePixel(0, 180, 0);
constexpr Pixel B = MakePixel(0, 0, 160);
constexpr Pixel K = MakePixel(10, 10, 10);
constexpr Pixel Y = MakePixel(250, 240, 120);
constexpr Pixel W = kWhite;
constexpr Pixel M = MakePixel(255, 0, 255);  // what the window painted before the control

// A 3 x 2 picture with one white pixel inside it.
Raster SmallPicture()
{
    return RasterOf(3, 2, {R, G, B, W, K, Y});
}

struct ClientAreaCase {
    const char* name;
    int w, h;
    Raster expected;
};

TEST(PixelRule, ClientAreaOfAnySizeShowsThePictureTopLeftAndKeepsTheRest)
{
    // The 1 x 3 case reads R from the picture, M through its white pixel at (0, 1), and M again
    // because the picture has only two rows.
    const ClientAreaCase cases[] = {
        // The strip right of and below the picture stays white in the copy, so it is transparent.
        {"larger", 4, 3, RasterOf(4, 3, {R, G, B, M, M, K, Y, M, M, M, M, M})},
        {"same", 3, 2, RasterOf(3, 2, {R, G, B, M, K, Y})},
        {"narrower and shorter", 2, 1, RasterOf(2, 1, {R, G})},
        {"narrower, taller", 1, 3, RasterOf(1, 3, {R, M, M})},
        {"empty", 0, 0, Raster(0, 0)},
    };
    for (const auto& c : cases) {
        Raster screen(c.w, c.h, M);
        ApplyPixelRule(SmallPicture(), screen);
        EXPECT_EQ(screen, c.expected) << c.name << ", got:\n" << RasterText(screen);
    }
}

TEST(PixelRule, OnlyExactWhiteIsTransparent)
{
    const struct {
        Pixel colour;
        bool transparent;
    } cases[] = {
        {MakePixel(255, 255, 255), true},  {MakePixel(254, 255, 255), false}, {MakePixel(255, 254, 255), false},
        {MakePixel(255, 255, 254), false}, {MakePixel(247, 247, 247), false}, {MakePixel(0, 0, 0), false},
    };
    for (const auto& c : cases) {
        const Raster picture(1, 1, c.colour);
        Raster screen(1, 1, M);
        ApplyPixelRule(picture, screen);
        EXPECT_EQ(screen.At(0, 0), c.transparent ? M : c.colour) << std::hex << c.colour;
        // The single-pixel query has to agree with the painting: it holds a value exactly when the
        // picture's pixel is not white.
        EXPECT_EQ(PaintedPixel(picture, 0, 0).has_value(), !c.transparent) << std::hex << c.colour;
    }
}

TEST(PixelRule, AllWhitePictureLeavesTheScreenAndOpaquePictureReplacesIt)
{
    Raster backdrop(5, 4);
    // Each pixel gets a different colour, so a shifted one would show; the largest, 19 * 0x030507
    // = 0x395F85, stays within 24 bits.
    for (std::size_t i = 0; i < backdrop.pixels.size(); ++i) backdrop.pixels[i] = static_cast<Pixel>(i * 0x030507);

    Raster screen = backdrop;
    ApplyPixelRule(Raster(5, 4, kWhite), screen);
    EXPECT_EQ(screen, backdrop) << RasterText(screen);

    Raster opaque(5, 4);
    // One channel at 254 keeps every pixel just short of white, so all of them must be painted.
    for (std::size_t i = 0; i < opaque.pixels.size(); ++i) opaque.pixels[i] = MakePixel(254, 255, static_cast<int>(i));
    screen = backdrop;
    ApplyPixelRule(opaque, screen);
    EXPECT_EQ(screen, opaque) << RasterText(screen);
}

}  // namespace
