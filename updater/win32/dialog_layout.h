#pragma once

// Where the Win32 window's controls go on a screen of a given density. Plain C++: the
// window lays itself out with it when it opens and again whenever Windows moves it to a
// screen of another density, so that both come out the same.
//
// Positions are the dialog template's (dialog units of its font, "MS Shell Dlg" at 8
// points) turned into pixels by the base units of that font as made for the screen. The
// device picture is the one exception: its size is the drawing's own, in pixels of a
// 96 dpi screen, scaled by the screen's density, and it is centred.

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Pixels per 4 horizontal and per 8 vertical dialog units: the dialog font's average
// character width and its height, as the font is made for the screen.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};

// Which of the picture generator's two drawings the picture is made from.
enum class PictureDrawing {
    Single,  // bitmap129.bmp, 268 x 62
    Double,  // bitmap129@2x.bmp, 536 x 124: the same drawing at twice the detail
};

inline constexpr int kDefaultDpi = 96;
inline constexpr int kPictureWidth = 268;  // the single drawing's pixels
inline constexpr int kPictureHeight = 62;

struct DialogLayout {
    int clientWidth = 0;
    int clientHeight = 0;
    PixelRect picture;
    PixelRect button;
    PixelRect downloadBar;
    PixelRect updateBar;
    PixelRect downloadLine;
    PixelRect updateLine;
    // The status line holding one line of text, and the most room it may take: a longer
    // text wraps within the room's width and grows upwards from the line's bottom.
    PixelRect statusLine;
    PixelRect statusRoom;
    PictureDrawing drawing = PictureDrawing::Single;
};

// The layout for the dialog font's base units at the screen's `dpi` (96 at 100 %).
DialogLayout LayOutDialog(DialogBaseUnits units, int dpi);

// The status line for a text that needs `textHeight` pixels when wrapped within the
// status room's width; `oneLine` when it fits on one line of the whole width. At least
// one line high, and at most the room.
PixelRect StatusLineFor(const DialogLayout& layout, bool oneLine, int textHeight);
