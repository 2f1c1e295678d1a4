// Paints pictures with the picture control's GDI routine, both through MaskBlt and
// through the plain copies, onto a backdrop, and compares every pixel with what the
// portable pixel rule says. One JSON object a line:
//   {"case": NAME, "path": "masked"|"plain", "ok": true|false, "mismatches": N, "first": "..."}
//   picture_paint_check DEVICE_PICTURE.bmp
// Exit status 0 when every case matched.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "json_out.h"
#include "picture/pixel_rule.h"
#include "picture/transparent_paint_win32.h"

using namespace quarn::picture;

namespace {

// A 32-bit top-down DIB section in a memory context: a surface whose pixels can be read.
class DibSurface {
public:
    // A new memory context holds only a 1 x 1 monochrome bitmap, so the section must be selected
    // into it before a paint can leave anything to read.
    DibSurface(int w, int h) : m_width(w), m_height(h), m_dc(CreateCompatibleDC(nullptr))
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        // The negative height puts the top row first. With 32 bits per pixel the rows need no
        // padding, so pixel (x, y) is simply m_bits[y * m_width + x].
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~DibSurface()
    {
        // GDI does not delete a bitmap that is still selected into a context, so the old one goes
        // back in first.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // A copy would release the same context and bitmap a second time.
    DibSurface(const DibSurface&) = delete;
    DibSurface& operator=(const DibSurface&) = delete;

    HDC dc() const { return m_dc; }
    void fill(const Raster& raster)
    {
        // GDI may still hold drawing calls in a batch; they must land before the pixels are
        // touched directly, here and in read().
        GdiFlush();
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) m_bits[y * m_width + x] = raster.At(x, y);  // 0x00RRGGBB is BGRA
    }
    Raster read() const
    {
        GdiFlush();
        Raster raster(m_width, m_height);
        // The fourth byte of a 32-bit BI_RGB pixel carries no colour and GDI may leave anything in
        // it, so it is masked off before comparing.
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) raster.Set(x, y, m_bits[y * m_width + x] & 0x00FFFFFF);
        return raster;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    // Points into memory owned by m_bitmap, valid until that is deleted.
    std::uint32_t* m_bits = nullptr;
};

// The picture as the static control holds it: a bitmap handle, 24 bits per pixel.
HBITMAP MakePicture(const Raster& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    std::uint8_t* bits = nullptr;
    const HBITMAP bitmap =
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    // DIB rows are padded to a multiple of four bytes: 30 pixels take 90 bytes and a stride of 92,
    // while 40 pixels take 120 and need no padding.
    const int stride = (picture.width * 3 + 3) & ~3;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const Pixel p = picture.At(x, y);
            std::uint8_t* px = bits + y * stride + x * 3;
            // A 24-bit DIB stores blue first, then green, then red.
            px[0] = static_cast<std::uint8_t>(BlueOf(p));
            px[1] = static_cast<std::uint8_t>(GreenOf(p));
            px[2] = static_cast<std::uint8_t>(RedOf(p));
        }
    }
    // The caller owns the handle and must delete it.
    return bitmap;
}

// What shows through: a pattern in which no two neighbours are alike.
Raster Backdrop(int w, int h)
{
    Raster backdrop(w, h);
    // Because neighbours differ, a paint shifted by a pixel shows up as mismatches: (0, 0) gets 3,
    // 5, 60 and (1, 0) gets 10, 5, 65.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) backdrop.Set(x, y, MakePixel(x * 7 + 3, y * 11 + 5, (x + y) * 5 + 60));
    return backdrop;
}

// Colours around the key colour: white, its nearest neighbours and the panel grey.
Raster NearWhitePicture()
{
    // Three entries are one step from white in a single channel, so a paint that draws the line
    // around white differently from the pixel rule is caught.
    const Pixel colours[] = {kWhite,
                             MakePixel(254, 255, 255),
                             MakePixel(255, 254, 255),
                             MakePixel(255, 255, 254),
                             MakePixel(247, 247, 247),
                             kBlack,
                             MakePixel(255, 0, 0),
                             kWhite};
    Raster picture(40, 24);
    // Tiles of 5 x 6 pixels, moved on by one colour in each row of tiles: (12, 7) gives 2 + 1, the
    // fourth colour. Eight tiles fill the width of 40, so each row shows the whole list.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.Set(x, y, colours[(x / 5 + y / 6) % 8]);
    return picture;
}

struct Outcome {
    CompositionPath path;
    int mismatches = 0;
    std::string first;
};

// Walks the area of `want`, so `got` must be at least that large. `path` is only carried along for
// Report.
Outcome Compare(const Raster& got, const Raster& want, CompositionPath path)
{
    Outcome outcome{path, 0, {}};
    for (int y = 0; y < want.height; ++y) {
        for (int x = 0; x < want.width; ++x) {
            if (got.At(x, y) == want.At(x, y)) continue;
            // Only the first mismatch in row order is described; later ones are just counted.
            if (outcome.mismatches++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): painted %06x, expected %06x", x, y, got.At(x, y),
                              want.At(x, y));
                outcome.first = text;
            }
        }
    }
    return outcome;
}

// One paint of `picture` onto a w x h backdrop; `clip` limits it to part of the area.
Outcome PaintOnce(const Raster& picture, int w, int h, bool maskedCopyAllowed, const RECT* clip = nullptr)
{
    // The same backdrop goes into the GDI surface and into `want`, so whatever differs at the end
    // comes from the paint and not from the start.
    const Raster backdrop = Backdrop(w, h);
    DibSurface target(w, h);
    target.fill(backdrop);
    const HBITMAP bitmap = MakePicture(picture);
    HRGN region = nullptr;
    if (clip != nullptr) {
        region = CreateRectRgnIndirect(clip);
        SelectClipRgn(target.dc(), region);
    }
    const CompositionPath path = PaintWithWhiteTransparent(target.dc(), bitmap, w, h, maskedCopyAllowed);
    if (region != nullptr) {
        // The context works with its own copy of the region, so the handle made here still has to
        // be deleted.
        SelectClipRgn(target.dc(), nullptr);
        DeleteObject(region);
    }
    DeleteObject(bitmap);

    Raster want = backdrop;
    ApplyPixelRule(picture, want);
    // The pixel rule knows nothing of clipping, so pixels outside the clip are set back to the
    // backdrop. Right and bottom are exclusive: for {50, 10, 120, 40}, columns 50 to 119 and rows
    // 10 to 39 may change.
    if (clip != nullptr) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom)
                    want.Set(x, y, backdrop.At(x, y));
    }
    return Compare(target.read(), want, path);
}

// Right pixels by the wrong path still fail; otherwise a fall back to plain copies would pass as a
// test of the masked copy.
bool Report(const std::string& name, const Outcome& outcome, CompositionPath expected)
{
    const bool ok = outcome.mismatches == 0 && outcome.path == expected;
    std::printf("{\"case\": %s, \"path\": \"%s\", \"ok\": %s, \"mismatches\": %d, \"first\": %s}\n",
                JsonString(name).c_str(), outcome.path == CompositionPath::MaskedCopy ? "masked" : "plain",
                ok ? "true" : "false", outcome.mismatches, JsonString(outcome.first).c_str());
    // Keeps the lines printed so far even if a later paint brings the process down.
    std::fflush(stdout);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const DecodedBmp device = DecodeBmp(bytes);
    if (!device.Ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], device.error.c_str());
        return 2;
    }
    const Raster& picture = device.raster;

    struct Case {
        std::string name;
        Raster picture;
        int w, h;
    };
    // The sizes cover a control that leaves room around the picture and one that cannot show it
    // whole; the last two pictures have only the key colour and none of it.
    const Case cases[] = {
        {"device picture, control of its size", picture, picture.width, picture.height},
        {"device picture, larger control", picture, picture.width + 31, picture.height + 17},
        {"device picture, smaller control", picture, 100, 30},
        {"near-white colours", NearWhitePicture(), 40, 24},
        {"all white", Raster(30, 20, kWhite), 30, 20},
        {"no white", Raster(30, 20, MakePixel(12, 34, 56)), 30, 20},
    };

    // Combined with &=, which does not short-circuit, so the remaining cases still run and report
    // after a failure.
    bool allOk = true;
    for (const Case& c : cases) {
        allOk &= Report(c.name + " / masked copy", PaintOnce(c.picture, c.w, c.h, true), CompositionPath::MaskedCopy);
        allOk &=
            Report(c.name + " / plain copies", PaintOnce(c.picture, c.w, c.h, false), CompositionPath::PlainCopies);
    }

    // Checks that the routine respects a clip region already set on the context.
    const RECT part{50, 10, 120, 40};
    allOk &= Report("part of the control / masked copy", PaintOnce(picture, picture.width, picture.height, true, &part),
                    CompositionPath::MaskedCopy);
    allOk &= Report("part of the control / plain copies",
                    PaintOnce(picture, picture.width, picture.height, false, &part), CompositionPath::PlainCopies);

    // Repeated paints (both paths taking turns) give the same pixels each time. Whether
    // a paint leaves graphics objects behind cannot be counted here: Wine does not
    // report a process's GDI objects (GetGuiResources returns 0).
    constexpr int kRepeatedPaints = 500;
    const Raster small = NearWhitePicture();
    const Raster backdrop = Backdrop(small.width, small.height);
    // Unlike in PaintOnce, one context and one bitmap serve all the paints, so state left behind
    // by one paint can show in the next.
    DibSurface target(small.width, small.height);
    const HBITMAP bitmap = MakePicture(small);
    Raster want = backdrop;
    ApplyPixelRule(small, want);
    Outcome last{CompositionPath::MaskedCopy, 0, {}};
    int differing = 0;
    for (int i = 0; i < kRepeatedPaints; ++i) {
        // Without a fresh backdrop, a paint that did nothing would pass on the pixels of the one
        // before.
        target.fill(backdrop);
        // Even turns allow the masked copy. The last turn, 499, is odd, which is why the report
        // below expects plain copies; an odd number of paints would reverse that.
        last.path = PaintWithWhiteTransparent(target.dc(), bitmap, small.width, small.height, i % 2 == 0);
        if (Compare(target.read(), want, last.path).mismatches != 0) ++differing;
    }
    DeleteObject(bitmap);
    // The target still holds the final paint, compared again for its description. The sum then
    // mixes differing pixels of that paint with the number of differing paints, so only zero has a
    // clear meaning, and `first` stays empty if only earlier paints differed.
    last = Compare(target.read(), want, last.path);
    last.mismatches += differing;
    allOk &= Report("500 paints, each the same", last, CompositionPath::PlainCopies);

    return allOk ? 0 : 1;
}
