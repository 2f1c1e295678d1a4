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
        : dc_(CreateCompatibleDC(compatibleWith)), bitmap_(bitmap), ownsBitmap_(ownsBitmap)
    {
        if (dc_ != nullptr && bitmap_ != nullptr) previous_ = SelectObject(dc_, bitmap_);
    }
    ~Surface()
    {
        if (dc_ != nullptr) {
            if (previous_ != nullptr) SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
        if (ownsBitmap_ && bitmap_ != nullptr) DeleteObject(bitmap_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool ready() const { return dc_ != nullptr && bitmap_ != nullptr && previous_ != nullptr; }
    HDC dc() const { return dc_; }
    HBITMAP bitmap() const { return bitmap_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    bool ownsBitmap_;
    HGDIOBJ previous_ = nullptr;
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

    if (maskedCopyAllowed &&
        MaskBlt(target, 0, 0, w, h, composite.dc(), 0, 0, mask.bitmap(), 0, 0, kMaskedCopy))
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
