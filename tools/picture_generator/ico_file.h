#pragma once

#include <cstdint>
#include <vector>

// Windows icon files, holding one image per size.
struct IconImage {
    int size = 0;                    // width and height in pixels, 1..256
    std::vector<std::uint8_t> data;  // a PNG file, or a DIB from IconDib
};

// A 32-bit DIB icon image with its transparency mask, for the small sizes that every
// Windows release can read. `argb` is size x size non-premultiplied 0xAARRGGBB, top row first.
std::vector<std::uint8_t> IconDib(int size, const std::vector<std::uint32_t>& argb);

std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images);
