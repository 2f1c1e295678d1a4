#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/raster.h"

// Windows bitmap files with 24 bits per pixel and no compression: the form the device
// picture is kept in, written by the picture generator and checked by the tests.
namespace quarn::picture {

inline constexpr std::uint32_t kBmpUncompressed = 0;  // BI_RGB

struct BmpLayout {
    std::uint32_t infoHeaderSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // as stored: positive for bottom-up rows, negative for top-down
    std::uint16_t planes = 0;
    std::uint16_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t pixelOffset = 0;

    bool BottomUp() const { return height > 0; }
};

struct DecodedBmp {
    BmpLayout layout;
    Raster raster;      // top row first, whatever the file's row order
    std::string error;  // empty on success

    bool Ok() const { return error.empty(); }
};

// Reads the headers and, for 24-bit uncompressed bitmaps, the pixels. Anything else,
// and any truncated or inconsistent file, comes back with a reason in `error`.
DecodedBmp DecodeBmp(const std::vector<std::uint8_t>& bytes);

// Writes a bottom-up, 24-bit, uncompressed bitmap with a BITMAPINFOHEADER.
std::vector<std::uint8_t> EncodeBmp24(const Raster& raster);

}  // namespace quarn::picture
