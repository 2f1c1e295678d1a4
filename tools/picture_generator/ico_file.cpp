#include "ico_file.h"

#include <cstddef>

namespace {

void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<std::uint8_t>& b, std::uint16_t v)
{
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::size_t kDirectoryHeader = 6;
constexpr std::size_t kDirectoryEntry = 16;

}  // namespace

std::vector<std::uint8_t> IconDib(int size, const std::vector<std::uint32_t>& argb)
{
    const std::size_t side = static_cast<std::size_t>(size);
    const std::size_t maskStride = (side + 31) / 32 * 4;
    std::vector<std::uint8_t> b;
    PutU32(b, 40);
    PutU32(b, static_cast<std::uint32_t>(size));
    PutU32(b, static_cast<std::uint32_t>(size * 2));  // colour rows and mask rows together
    PutU16(b, 1);
    PutU16(b, 32);
    PutU32(b, 0);
    PutU32(b, static_cast<std::uint32_t>(side * side * 4 + maskStride * side));
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    for (std::size_t y = side; y-- > 0;) {
        for (std::size_t x = 0; x < side; ++x) PutU32(b, argb[y * side + x]);  // B, G, R, A
    }
    // The mask marks fully transparent pixels for readers that ignore the alpha channel.
    for (std::size_t y = side; y-- > 0;) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (std::size_t x = 0; x < side; ++x) {
            if ((argb[y * side + x] >> 24) == 0) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<std::uint8_t> EncodeIco(const std::vector<IconImage>& images)
{
    std::vector<std::uint8_t> b;
    PutU16(b, 0);
    PutU16(b, 1);  // icon, not cursor
    PutU16(b, static_cast<std::uint16_t>(images.size()));
    std::size_t offset = kDirectoryHeader + kDirectoryEntry * images.size();
    for (const IconImage& image : images) {
        const auto side = static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size);  // 0 means 256
        b.push_back(side);
        b.push_back(side);
        b.push_back(0);  // no palette
        b.push_back(0);
        PutU16(b, 1);
        PutU16(b, 32);
        PutU32(b, static_cast<std::uint32_t>(image.data.size()));
        PutU32(b, static_cast<std::uint32_t>(offset));
        offset += image.data.size();
    }
    for (const IconImage& image : images) b.insert(b.end(), image.data.begin(), image.data.end());
    return b;
}
