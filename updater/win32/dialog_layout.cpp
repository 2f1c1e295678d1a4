#include "win32/dialog_layout.h"

#include <algorithm>

namespace {

// value * numerator / denominator, rounded to the nearest whole pixel, as Windows
// turns dialog units into pixels.
int Scaled(int value, int numerator, int denominator)
{
    return (value * numerator + denominator / 2) / denominator;
}

PixelRect Pixels(DialogBaseUnits units, int x, int y, int width, int height)
{
    return {Scaled(x, units.x, 4), Scaled(y, units.y, 8), Scaled(width, units.x, 4), Scaled(height, units.y, 8)};
}

// The template's client area, in dialog units.
constexpr int kClientWidth = 265;
constexpr int kClientHeight = 162;

}  // namespace

DialogLayout LayOutDialog(DialogBaseUnits units, int dpi)
{
    if (dpi <= 0) dpi = kDefaultDpi;
    DialogLayout layout;
    layout.clientWidth = Scaled(kClientWidth, units.x, 4);
    layout.clientHeight = Scaled(kClientHeight, units.y, 8);
    // The picture at its drawing's size for the density, on the template's row and centred
    // as the template centres it for its font (a wider font would push it to the left).
    // From 150 % on the double drawing has the detail the screen can show; below, the
    // single one is the closer.
    const int top = Pixels(units, 0, 61, 0, 0).y;
    const int width = Scaled(kPictureWidth, dpi, kDefaultDpi);
    layout.picture = {(layout.clientWidth - width) / 2, top, width, Scaled(kPictureHeight, dpi, kDefaultDpi)};
    layout.drawing = dpi * 2 >= kDefaultDpi * 3 ? PictureDrawing::Double : PictureDrawing::Single;
    layout.button = Pixels(units, 92, 67, 81, 23);
    layout.downloadBar = Pixels(units, 36, 52, 193, 14);
    layout.updateBar = Pixels(units, 36, 100, 193, 14);
    // The text lines span the whole width on the template's rows: its 193 units were
    // measured for a narrower font than some systems substitute for "MS Shell Dlg", and
    // than some languages need.
    layout.downloadLine = Pixels(units, 0, 41, kClientWidth, 8);
    layout.updateLine = Pixels(units, 0, 89, kClientWidth, 8);
    layout.statusLine = Pixels(units, 0, 50, kClientWidth, 8);
    // A text that tells the user how to fix something takes several lines, over the room
    // the hidden download line leaves and the empty band above it: a wrong registry value
    // is named with its key and type, and takes five lines in German.
    layout.statusRoom = Pixels(units, 6, 6, 253, 52);
    layout.statusLine.width = layout.clientWidth;
    layout.downloadLine.width = layout.clientWidth;
    layout.updateLine.width = layout.clientWidth;
    return layout;
}

PixelRect StatusLineFor(const DialogLayout& layout, bool oneLine, int textHeight)
{
    if (oneLine) return layout.statusLine;
    const int bottom = layout.statusLine.y + layout.statusLine.height;
    const int height = std::clamp(textHeight, layout.statusLine.height, bottom - layout.statusRoom.y);
    return {layout.statusRoom.x, bottom - height, layout.statusRoom.width, height};
}
