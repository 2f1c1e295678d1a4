/*
 * Tests the BMP encoder and decoder against each other and against fixed byte positions. One small
 * raster feeds the tests: it is encoded, its bytes are checked or patched in place, and the result
 * is decoded. Looking at raw bytes matters because a mistake made alike in both directions would
 * survive a round trip. The patches rely on the 54 bytes of headers before the pixels.
 */
#include <gtest/gtest.h>

#include "bmp_file.h"
#include "raster_text.h"

namespace {

using namespace quarn::picture;

// Writes `v` low byte first, as BMP header fields are stored: -3 becomes FD FF FF FF. `at + 3`
// must lie inside `b`, since nothing is checked here.
void PutU32At(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Five pixels to a row, so each stored row carries one byte of padding.
Raster OddWidthRaster()
{
    // No two pixels are alike, so a swapped row or column shows up in a comparison.
    Raster r(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) r.Set(x, y, MakePixel(x * 40, y * 90, 7 + x + y));
    return r;
}

TEST(BmpFile, WritesBottomUpUncompressed24BitRowsPaddedToFourBytes)
{
    const Raster raster = OddWidthRaster();
    const std::vector<std::uint8_t> bytes = EncodeBmp24(raster);
    // Five pixels take 15 bytes, padded to 16, so the file is 54 + 48 = 102 bytes.
    ASSERT_EQ(bytes.size(), 54u + 16u * 3u);

    const DecodedBmp decoded = DecodeBmp(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_EQ(decoded.layout.infoHeaderSize, 40u);
    EXPECT_EQ(decoded.layout.width, 5);
    EXPECT_EQ(decoded.layout.height, 3);
    EXPECT_TRUE(decoded.layout.BottomUp());
    EXPECT_EQ(decoded.layout.bitsPerPixel, 24);
    EXPECT_EQ(decoded.layout.compression, kBmpUncompressed);
    EXPECT_EQ(decoded.raster, raster) << RasterText(decoded.raster);

    // The first stored row is the bottom one, blue first.
    const Pixel bottomLeft = raster.At(0, 2);
    EXPECT_EQ(bytes[54], BlueOf(bottomLeft));
    EXPECT_EQ(bytes[55], GreenOf(bottomLeft));
    EXPECT_EQ(bytes[56], RedOf(bottomLeft));
    EXPECT_EQ(bytes[54 + 15], 0) << "row padding";
}

TEST(BmpFile, ReadsTopDownRowsInOrder)
{
    const Raster raster = OddWidthRaster();
    std::vector<std::uint8_t> bytes = EncodeBmp24(raster);
    // Offset 22 is the height field. Only its sign changes and the rows stay where they are, so
    // the bottom row, stored first, is now read as row 0.
    PutU32At(bytes, 22, static_cast<std::uint32_t>(-3));
    const DecodedBmp decoded = DecodeBmp(bytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.error;
    EXPECT_FALSE(decoded.layout.BottomUp());
    EXPECT_EQ(decoded.raster.At(0, 0), raster.At(0, 2));
    EXPECT_EQ(decoded.raster.At(4, 2), raster.At(4, 0));
}

TEST(BmpFile, RejectsFilesItCannotReadWithAReason)
{
    const std::vector<std::uint8_t> good = EncodeBmp24(OddWidthRaster());
    const struct {
        const char* name;
        std::size_t at;  // where to write `value`; npos to cut the file to `value` bytes
        std::uint32_t value;
        const char* reason;
    } cases[] = {
        {"no headers", std::string::npos, 30, "too short"},
        {"signature", 0, 0x4D5A, "signature"},
        {"8 bits per pixel", 28, 8, "unsupported bitmap format"},
        {"run-length compressed", 30, 1, "unsupported bitmap format"},
        {"old core header", 14, 12, "header"},
        {"zero width", 18, 0, "size out of range"},
        {"huge height", 22, 0x7FFFFFFF, "size out of range"},
        {"pixels cut short", std::string::npos, 54 + 16 * 3 - 1, "truncated"},
        {"pixel offset past the end", 10, 0xFFFFFF00, "truncated"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        if (c.at == std::string::npos) {
            bytes.resize(c.value);
        } else if (c.at == 0) {
            bytes[0] = 'M';
            bytes[1] = 'Z';
        } else if (c.at == 28) {
            // This field is two bytes wide; a four-byte write would run on into the compression
            // field at 30.
            bytes[28] = static_cast<std::uint8_t>(c.value);
            bytes[29] = 0;
        } else {
            PutU32At(bytes, c.at, c.value);
        }
        const DecodedBmp decoded = DecodeBmp(bytes);
        EXPECT_FALSE(decoded.Ok()) << c.name;
        // A file refused for some other cause than the one planted fails here.
        EXPECT_NE(decoded.error.find(c.reason), std::string::npos) << c.name << ": " << decoded.error;
    }
}

}  // namespace
