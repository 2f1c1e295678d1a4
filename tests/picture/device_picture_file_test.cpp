// Checks on the committed device picture (bitmap 129) that the program ships.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <queue>

#include <gtest/gtest.h>

#include "bmp_file.h"
#include "picture/pixel_rule.h"

namespace {

using namespace quarn::picture;

constexpr Pixel kPanelGrey = MakePixel(247, 247, 247);

class DevicePictureFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(QUARN_DEVICE_PICTURE, std::ios::binary);
        ASSERT_TRUE(in) << "cannot open " << QUARN_DEVICE_PICTURE;
        bytes_ = std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        decoded_ = DecodeBmp(bytes_);
    }
    static std::vector<std::uint8_t> bytes_;
    static DecodedBmp decoded_;
};
std::vector<std::uint8_t> DevicePictureFile::bytes_;
DecodedBmp DevicePictureFile::decoded_;

TEST_F(DevicePictureFile, Is268By62BottomUpUncompressed24Bit) {
    ASSERT_TRUE(decoded_.Ok()) << decoded_.error;
    const BmpLayout& l = decoded_.layout;
    EXPECT_EQ(l.width, 268);
    EXPECT_EQ(l.height, 62) << "a positive height means bottom-up rows";
    EXPECT_EQ(l.bitsPerPixel, 24);
    EXPECT_EQ(l.compression, kBmpUncompressed);
    EXPECT_EQ(l.infoHeaderSize, 40u);
    EXPECT_EQ(bytes_.size(), 54u + 268u * 3u * 62u);
}

TEST_F(DevicePictureFile, IsWhiteAtTheCornersAndGreyOnThePanel) {
    ASSERT_TRUE(decoded_.Ok()) << decoded_.error;
    const Raster& r = decoded_.raster;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{r.width - 1, 0}, std::pair{0, r.height - 1},
                               std::pair{r.width - 1, r.height - 1}}) {
        EXPECT_EQ(r.At(x, y), kWhite) << "corner " << x << "," << y;
    }
    const auto grey = std::count(r.pixels.begin(), r.pixels.end(), kPanelGrey);
    EXPECT_GT(grey, static_cast<long>(r.pixels.size() / 4)) << "the panel grey fills much of the picture";
    EXPECT_EQ(r.At(r.width / 2, r.height - 12), kPanelGrey) << "the panel's lower middle";
}

// Everything white must be the surround: a white pixel on the panel would show the window
// through a hole, and a pale pixel at the panel's edge would be a light fringe around it.
TEST_F(DevicePictureFile, WhiteOnlyOutsideThePanelAndNoPaleFringe) {
    ASSERT_TRUE(decoded_.Ok()) << decoded_.error;
    const Raster& r = decoded_.raster;
    std::vector<bool> outside(r.pixels.size(), false);
    std::queue<std::pair<int, int>> open;
    auto visit = [&](int x, int y) {
        if (!r.Contains(x, y) || !IsKeyColour(r.At(x, y))) return;
        const std::size_t i = static_cast<std::size_t>(y) * r.width + x;
        if (outside[i]) return;
        outside[i] = true;
        open.push({x, y});
    };
    for (int x = 0; x < r.width; ++x) visit(x, 0), visit(x, r.height - 1);
    for (int y = 0; y < r.height; ++y) visit(0, y), visit(r.width - 1, y);
    while (!open.empty()) {
        const auto [x, y] = open.front();
        open.pop();
        visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
    }

    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * r.width + x;
            const Pixel p = r.At(x, y);
            if (IsKeyColour(p)) {
                EXPECT_TRUE(outside[i]) << "white hole in the panel at " << x << "," << y;
                continue;
            }
            const bool atEdge = (x > 0 && outside[i - 1]) || (x + 1 < r.width && outside[i + 1]) ||
                                (y > 0 && outside[i - r.width]) || (y + 1 < r.height && outside[i + r.width]);
            if (atEdge) {
                EXPECT_LE(std::max({RedOf(p), GreenOf(p), BlueOf(p)}), 230)
                    << "pale edge pixel at " << x << "," << y << ": " << std::hex << p;
            }
        }
    }
}

}  // namespace
