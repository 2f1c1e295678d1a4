#include "picture/scaled_picture_win32.h"

#include "picture/raster_op_codes.h"

HBITMAP ScaledPicture(HBITMAP picture, int width, int height)
{
    BITMAP source = {};
    if (picture == nullptr || width <= 0 || height <= 0 || GetObjectW(picture, sizeof source, &source) == 0)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy == nullptr) return nullptr;

    const HDC from = CreateCompatibleDC(nullptr);
    const HDC to = CreateCompatibleDC(nullptr);
    const HGDIOBJ fromBefore = SelectObject(from, picture);
    const HGDIOBJ toBefore = SelectObject(to, copy);
    // COLORONCOLOR drops the pixels it does not keep: no mixing of neighbours.
    SetStretchBltMode(to, COLORONCOLOR);
    const bool copied = StretchBlt(to, 0, 0, width, height, from, 0, 0, source.bmWidth, source.bmHeight,
                                   quarn::picture::kSrcCopy) != FALSE;
    GdiFlush();
    SelectObject(to, toBefore);
    SelectObject(from, fromBefore);
    DeleteDC(to);
    DeleteDC(from);
    if (!copied) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}
