#include "picture/transparent_paint_win32.h"

#include "picture/pixel_rule.h"
#include "picture/raster_op_codes.h"

namespace {

constexpr COLORREF ToColorRef(quarn::picture::Pixel pixel)
{
    return RGB(quarn::picture::RedOf(pixel), quarn::picture::GreenOf(pixel), quarn::picture::BlueOf(pixel));
}

constexpr COLORREF kKeyColorRef = ToColorRef(quarn::picture::kKeyColour);

// A memory context with one bitmap selected into it; the previous object goes back in
// before the context is deleted.
class Surface {
public:
    Surface(HDC compatibleWith, HBITMAP bitmap, bool ownsBitmap)
        : m_dc(CreateCompatibleDC(compatibleWith)), m_bitmap(bitmap), m_ownsBitmap(ownsBitmap)
    {
        if (m_dc != nullptr && m_bitmap != nullptr) m_previous = SelectObject(m_dc, m_bitmap);
    }
    ~Surface()
    {
        if (m_dc != nullptr) {
            if (m_previous != nullptr) SelectObject(m_dc, m_previous);
            DeleteDC(m_dc);
        }
        if (m_ownsBitmap && m_bitmap != nullptr) DeleteObject(m_bitmap);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool ready() const { return m_dc != nullptr && m_bitmap != nullptr && m_previous != nullptr; }
    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    bool m_ownsBitmap;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace

CompositionPath PaintWithWhiteTransparent(HDC target, HBITMAP picture, int w, int h, bool maskedCopyAllowed)
{
    using namespace quarn::picture;
    // Released in reverse order of creation as they go out of scope: the picture's
    // context first, then the mask, then the composite.
    Surface composite(target, CreateCompatibleBitmap(target, w, h), true);
    Surface mask(target, CreateBitmap(w, h, 1, 1, nullptr), true);
    if (!composite.ready() || !mask.ready()) return CompositionPath::MaskedCopy;

    // The composite: white, with the picture copied on from the top-left corner.
    const RECT client{0, 0, w, h};
    SetBkColor(composite.dc(), kKeyColorRef);
    ExtTextOutW(composite.dc(), 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
    {
        Surface source(target, picture, false);
        if (source.ready()) BitBlt(composite.dc(), 0, 0, w, h, source.dc(), 0, 0, kSrcCopy);
    }

    // The mask: 1 exactly where the composite holds the key colour (in the colour to
    // monochrome copy, pixels of the source's background colour become 1).
    const COLORREF background = SetBkColor(composite.dc(), kKeyColorRef);
    BitBlt(mask.dc(), 0, 0, w, h, composite.dc(), 0, 0, kSrcCopy);
    SetBkColor(composite.dc(), background);

    if (maskedCopyAllowed && MaskBlt(target, 0, 0, w, h, composite.dc(), 0, 0, mask.bitmap(), 0, 0, kMaskedCopy))
        return CompositionPath::MaskedCopy;

    // The same pixels with plain copies. The monochrome mask stands for white at its 1
    // bits and black at its 0 bits in both combinations below, because both contexts
    // have black text and a white background at this point.
    Surface backdrop(target, CreateCompatibleBitmap(target, w, h), true);
    if (!backdrop.ready()) return CompositionPath::PlainCopies;
    BitBlt(backdrop.dc(), 0, 0, w, h, target, 0, 0, kSrcCopy);
    BitBlt(backdrop.dc(), 0, 0, w, h, mask.dc(), 0, 0, kSrcAnd);
    BitBlt(composite.dc(), 0, 0, w, h, mask.dc(), 0, 0, kDstAndNotSrc);
    BitBlt(backdrop.dc(), 0, 0, w, h, composite.dc(), 0, 0, kSrcPaint);
    BitBlt(target, 0, 0, w, h, backdrop.dc(), 0, 0, kSrcCopy);
    return CompositionPath::PlainCopies;
}
