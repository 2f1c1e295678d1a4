/*
 * Converts between the bytes of an uncompressed 24-bit bitmap file and a Raster whose row 0 is the
 * top of the picture. Decoding reads the header fields into the layout, checks them in turn and
 * touches pixel data only once all have passed; a failed check leaves its reason in the error text
 * and returns without building the raster. Encoding appends the headers and then the rows to one
 * growing vector, so its order of calls is the file layout. Both directions share the same row
 * padding rule.
 */
#include "bmp_file.h"

#include <cstddef>

namespace quarn::picture {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int32_t kPixelsPerMetre = 2835;  // 72 dots per inch
// Far above any picture this program shows; keeps the size arithmetic in range.
constexpr std::int64_t kMaxSide = 1 << 15;

// Little-endian and without a bounds check: the caller must have made sure that four bytes exist
// at this position.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t ReadU16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Bytes one stored row takes, rounded up to a multiple of four: width 5 needs 15 bytes and gets
// 16, width 4 needs 12 and stays at 12.
std::size_t RowStride(std::int64_t width)
{
    return static_cast<std::size_t>((width * 3 + 3) / 4 * 4);
}

}  // namespace

DecodedBmp DecodeBmp(const std::vector<std::uint8_t>& bytes)
{
    DecodedBmp out;
    // These 54 bytes cover every fixed header offset read below, the last of which ends at byte
    // 34.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize) {
        out.error = "file too short for bitmap headers (" + std::to_string(bytes.size()) + " bytes)";
        return out;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        out.error = "not a bitmap file (no 'BM' signature)";
        return out;
    }
    BmpLayout& l = out.layout;
    l.pixelOffset = ReadU32(bytes, 10);
    l.infoHeaderSize = ReadU32(bytes, 14);
    l.width = static_cast<std::int32_t>(ReadU32(bytes, 18));
    l.height = static_cast<std::int32_t>(ReadU32(bytes, 22));
    l.planes = ReadU16(bytes, 26);
    l.bitsPerPixel = ReadU16(bytes, 28);
    l.compression = ReadU32(bytes, 30);

    // Longer headers are accepted, since the fields used here sit in the first 40 bytes and the
    // pixels are found through their offset.
    if (l.infoHeaderSize < kInfoHeaderSize) {
        out.error = "unsupported bitmap header of " + std::to_string(l.infoHeaderSize) + " bytes";
        return out;
    }
    if (l.bitsPerPixel != 24 || l.compression != kBmpUncompressed || l.planes != 1) {
        out.error = "unsupported bitmap format: " + std::to_string(l.bitsPerPixel) + " bits per pixel, compression " +
                    std::to_string(l.compression) + ", " + std::to_string(l.planes) + " planes (need 24, 0, 1)";
        return out;
    }
    const std::int64_t width = l.width;
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t height = l.height < 0 ? -static_cast<std::int64_t>(l.height) : l.height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        out.error = "bitmap size out of range: " + std::to_string(l.width) + " x " + std::to_string(l.height);
        return out;
    }
    const std::size_t stride = RowStride(width);
    const std::size_t needed = stride * static_cast<std::size_t>(height);
    // The offset is compared with the file size first, so the unsigned subtraction after it cannot
    // wrap. Bytes left over after the pixels are accepted.
    if (l.pixelOffset < kFileHeaderSize + l.infoHeaderSize || l.pixelOffset > bytes.size() ||
        bytes.size() - l.pixelOffset < needed) {
        out.error = "bitmap pixel data truncated or misplaced (offset " + std::to_string(l.pixelOffset) + ", need " +
                    std::to_string(needed) + " bytes, file " + std::to_string(bytes.size()) + ")";
        return out;
    }

    out.raster = Raster(static_cast<int>(width), static_cast<int>(height));
    for (int y = 0; y < out.raster.height; ++y) {
        // In a bottom-up file of height 3, picture row 0 comes from stored row 2.
        const int storedRow = l.BottomUp() ? out.raster.height - 1 - y : y;
        const std::size_t row = l.pixelOffset + static_cast<std::size_t>(storedRow) * stride;
        for (int x = 0; x < out.raster.width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * 3;
            // The file stores blue, green, red, hence the reversed indexes.
            out.raster.Set(x, y, MakePixel(bytes[at + 2], bytes[at + 1], bytes[at]));
        }
    }
    return out;
}

// A 2 x 2 raster gives rows of 8 bytes, 16 bytes of pixels and a 70-byte file. An empty raster
// gives headers alone, which DecodeBmp rejects for their size.
std::vector<std::uint8_t> EncodeBmp24(const Raster& raster)
{
    const std::size_t stride = RowStride(raster.width);
    const std::size_t imageSize = stride * static_cast<std::size_t>(raster.height);
    const std::uint32_t offset = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize);

    std::vector<std::uint8_t> b;
    b.reserve(offset + imageSize);
    b.push_back('B');
    b.push_back('M');
    PutU32(b, static_cast<std::uint32_t>(offset + imageSize));
    PutU32(b, 0);  // two reserved words
    PutU32(b, offset);

    PutU32(b, kInfoHeaderSize);
    PutU32(b, static_cast<std::uint32_t>(raster.width));
    PutU32(b, static_cast<std::uint32_t>(raster.height));  // positive: bottom-up
    PutU16(b, 1);
    PutU16(b, 24);
    PutU32(b, kBmpUncompressed);
    PutU32(b, static_cast<std::uint32_t>(imageSize));
    PutU32(b, static_cast<std::uint32_t>(kPixelsPerMetre));
    PutU32(b, static_cast<std::uint32_t>(kPixelsPerMetre));
    PutU32(b, 0);  // no palette
    PutU32(b, 0);

    for (int y = raster.height - 1; y >= 0; --y) {
        for (int x = 0; x < raster.width; ++x) {
            const Pixel p = raster.At(x, y);
            b.push_back(static_cast<std::uint8_t>(BlueOf(p)));
            b.push_back(static_cast<std::uint8_t>(GreenOf(p)));
            b.push_back(static_cast<std::uint8_t>(RedOf(p)));
        }
        // Zero bytes fill the row up to the stride: one for width 5, none when the width is a
        // multiple of four.
        b.resize(b.size() + (stride - static_cast<std::size_t>(raster.width) * 3), 0);
    }
    return b;
}

}  // namespace quarn::picture
