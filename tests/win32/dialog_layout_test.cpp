// Where the Win32 window's controls go at each screen density, with the base units of the
// fonts Windows and Wine substitute for "MS Shell Dlg": the layout the window takes when it
// opens and again when it moves to a screen of another density.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "win32/dialog_layout.h"

namespace {

struct Screen {
    const char* name;
    DialogBaseUnits units;  // of the dialog font made for the density
    int dpi;
};

// Tahoma at 8 points (Windows' "MS Shell Dlg"), and the wider DejaVu Sans Wine finds.
const std::vector<Screen> kScreens = {
    {"Tahoma 100 %", {6, 13}, 96},   {"Tahoma 125 %", {7, 16}, 120},  {"Tahoma 150 %", {9, 20}, 144},
    {"Tahoma 200 %", {12, 26}, 192}, {"Tahoma 300 %", {18, 39}, 288}, {"DejaVu 100 %", {7, 13}, 96},
    {"DejaVu 200 %", {14, 24}, 192}, {"CJK 100 %", {6, 13}, 96},      {"CJK 175 %", {11, 23}, 168},
};

bool Inside(const PixelRect& inner, int width, int height)
{
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width && inner.y + inner.height <= height;
}

int Bottom(const PixelRect& r)
{
    return r.y + r.height;
}

TEST(DialogLayout, EveryControlFitsAndNothingShownTogetherOverlaps)
{
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        const DialogLayout layout = LayOutDialog(screen.units, screen.dpi);
        const int w = layout.clientWidth;
        const int h = layout.clientHeight;
        for (const PixelRect& r : {layout.picture, layout.button, layout.downloadBar, layout.updateBar,
                                   layout.downloadLine, layout.updateLine, layout.statusLine, layout.statusRoom})
            EXPECT_TRUE(Inside(r, w, h)) << r.x << "," << r.y << " " << r.width << "x" << r.height << " in " << w << "x"
                                         << h;
        // Waiting: the instruction, however many lines it takes, above the picture; ready:
        // above the button.
        EXPECT_LE(Bottom(layout.statusRoom), layout.picture.y);
        EXPECT_LE(Bottom(layout.statusRoom), layout.button.y);
        EXPECT_LE(std::abs(Bottom(layout.statusLine) - Bottom(layout.statusRoom)), 1);
        // Writing: each line above its bar, the download's above the update's.
        EXPECT_LE(Bottom(layout.downloadLine), layout.downloadBar.y);
        EXPECT_LE(Bottom(layout.downloadBar), layout.updateLine.y);
        EXPECT_LE(Bottom(layout.updateLine), layout.updateBar.y);
        // The lines span the window, and the picture sits in its middle.
        EXPECT_EQ(layout.downloadLine.width, w);
        EXPECT_EQ(layout.statusLine.width, w);
        EXPECT_LE(std::abs(2 * layout.picture.x + layout.picture.width - w), 1);
        EXPECT_LE(std::abs(2 * layout.button.x + layout.button.width - w), 2);
    }
}

TEST(DialogLayout, ThePictureIsItsDrawingScaledAndTheDoubleDrawingFrom150PercentOn)
{
    struct Case {
        int dpi;
        int width;
        int height;
        PictureDrawing drawing;
    };
    const std::vector<Case> cases = {
        {96, 268, 62, PictureDrawing::Single},   {120, 335, 78, PictureDrawing::Single},
        {143, 399, 92, PictureDrawing::Single},  {144, 402, 93, PictureDrawing::Double},
        {192, 536, 124, PictureDrawing::Double}, {288, 804, 186, PictureDrawing::Double},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        const DialogLayout layout = LayOutDialog({6 * c.dpi / 96, 13 * c.dpi / 96}, c.dpi);
        EXPECT_EQ(layout.picture.width, c.width);
        EXPECT_EQ(layout.picture.height, c.height);
        EXPECT_EQ(layout.drawing, c.drawing);
    }
}

TEST(DialogLayout, TheStatusLineGrowsUpwardsWithItsTextUpToItsRoom)
{
    const DialogLayout layout = LayOutDialog({6, 13}, 96);
    const int bottom = Bottom(layout.statusLine);
    const int line = layout.statusLine.height;
    EXPECT_EQ(StatusLineFor(layout, true, line), layout.statusLine);
    struct Case {
        int textHeight;
        int height;  // of the line shown
    };
    const int room = bottom - layout.statusRoom.y;
    for (const Case& c : std::vector<Case>{
             {line - 4, line}, {2 * line, 2 * line}, {3 * line, 3 * line}, {room, room}, {room + 40, room}}) {
        SCOPED_TRACE(c.textHeight);
        const PixelRect shown = StatusLineFor(layout, false, c.textHeight);
        EXPECT_EQ(shown.height, c.height);
        EXPECT_EQ(Bottom(shown), bottom);
        EXPECT_EQ(shown.x, layout.statusRoom.x);
        EXPECT_EQ(shown.width, layout.statusRoom.width);
    }
}

}  // namespace
