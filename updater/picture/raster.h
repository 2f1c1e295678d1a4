#pragma once

#include <cstdint>
#include <vector>

namespace quarn::picture {

// A colour as 0x00RRGGBB; the top byte is always zero.
using Pixel = std::uint32_t;

inline constexpr Pixel kWhite = 0x00FFFFFF;
inline constexpr Pixel kBlack = 0x00000000;

inline constexpr Pixel MakePixel(int red, int green, int blue)
{
    return (static_cast<Pixel>(red & 0xFF) << 16) | (static_cast<Pixel>(green & 0xFF) << 8) |
           static_cast<Pixel>(blue & 0xFF);
}
inline constexpr int RedOf(Pixel p)
{
    return static_cast<int>((p >> 16) & 0xFF);
}
inline constexpr int GreenOf(Pixel p)
{
    return static_cast<int>((p >> 8) & 0xFF);
}
inline constexpr int BlueOf(Pixel p)
{
    return static_cast<int>(p & 0xFF);
}

// A colour bitmap, row by row from the top, `width` pixels to a row.
struct Raster {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Raster() = default;
    Raster(int w, int h, Pixel fill = kWhite);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Pixel At(int x, int y) const { return pixels[Index(x, y)]; }
    void Set(int x, int y, Pixel p) { pixels[Index(x, y)] = p & 0x00FFFFFF; }

    friend bool operator==(const Raster&, const Raster&) = default;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

// A one-bit-per-pixel bitmap; each entry holds 0 or 1.
struct MonoRaster {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;

    MonoRaster() = default;
    MonoRaster(int w, int h, int fill = 0);

    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int At(int x, int y) const { return bits[Index(x, y)]; }
    void Set(int x, int y, int bit) { bits[Index(x, y)] = bit ? 1 : 0; }

    friend bool operator==(const MonoRaster&, const MonoRaster&) = default;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

}  // namespace quarn::picture
