// Checks on the committed device pictures (bitmap 129 and its drawing at twice the size)
// that the program ships.

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <queue>
#include <string>

#include <gtest/gtest.h>

#include "bmp_file.h"
#include "picture/pixel_rule.h"

namespace {

using namespace quarn::picture;

constexpr Pixel kPanelGrey = MakePixel(247, 247, 247);

struct PictureFile {
    const char* path;
    int width;
    int height;
};

// Each file is read once for all the tests.
const DecodedBmp& Decoded(const std::string& path, std::vector<std::uint8_t>* bytes = nullptr)
{
    static std::map<std::string, std::pair<std::vector<std::uint8_t>, DecodedBmp>> files;
    auto found = files.find(path);
    if (found == files.end()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> read;
        DecodedBmp decoded;
        if (in) {
            read.assign(std::istreambuf_iterator<char>(in), {});
            decoded = DecodeBmp(read);
        } else {
            decoded.error = "cannot open " + path;
        }
        found = files.emplace(path, std::pair{std::move(read), std::move(decoded)}).first;
    }
    if (bytes) *bytes = found->second.first;
    return found->second.second;
}

class DevicePictureFile : public ::testing::TestWithParam<PictureFile> {
protected:
    std::vector<std::uint8_t> m_bytes;
    const DecodedBmp& m_decoded = Decoded(GetParam().path, &m_bytes);
};

INSTANTIATE_TEST_SUITE_P(Shipped, DevicePictureFile,
                         ::testing::Values(PictureFile{QUARN_DEVICE_PICTURE, 268, 62},
                                           PictureFile{QUARN_SHARP_DEVICE_PICTURE, 536, 124}),
                         [](const auto& info) { return info.param.width == 268 ? "Standard" : "Double"; });

TEST_P(DevicePictureFile, IsBottomUpUncompressed24BitOfItsSize)
{
    ASSERT_TRUE(m_decoded.Ok()) << m_decoded.error;
    const BmpLayout& l = m_decoded.layout;
    const PictureFile& file = GetParam();
    EXPECT_EQ(l.width, file.width);
    EXPECT_EQ(l.height, file.height) << "a positive height means bottom-up rows";
    EXPECT_EQ(l.bitsPerPixel, 24);
    EXPECT_EQ(l.compression, kBmpUncompressed);
    EXPECT_EQ(l.infoHeaderSize, 40u);
    EXPECT_EQ(m_bytes.size(), 54u + static_cast<std::size_t>(file.width) * 3u * static_cast<std::size_t>(file.height));
}

TEST_P(DevicePictureFile, IsWhiteAtTheCornersAndGreyOnThePanel)
{
    ASSERT_TRUE(m_decoded.Ok()) << m_decoded.error;
    const Raster& r = m_decoded.raster;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{r.width - 1, 0}, std::pair{0, r.height - 1},
                               std::pair{r.width - 1, r.height - 1}}) {
        EXPECT_EQ(r.At(x, y), kWhite) << "corner " << x << "," << y;
    }
    const auto grey = std::count(r.pixels.begin(), r.pixels.end(), kPanelGrey);
    EXPECT_GT(grey, static_cast<long>(r.pixels.size() / 4)) << "the panel grey fills much of the picture";
    EXPECT_EQ(r.At(r.width / 2, r.height - 12 * r.height / 62), kPanelGrey) << "the panel's lower middle";
}

// Everything white must be the surround: a white pixel on the panel would show the window
// through a hole, and a pale pixel at the panel's edge would be a light fringe around it.
TEST_P(DevicePictureFile, WhiteOnlyOutsideThePanelAndNoPaleFringe)
{
    ASSERT_TRUE(m_decoded.Ok()) << m_decoded.error;
    const Raster& r = m_decoded.raster;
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

// The double-size picture must be the same drawing as bitmap 129, drawn again with more
// detail: a copy of bitmap 129 with each pixel doubled, or smoothed up to the larger size,
// would look blurred or blocky on the screens it is for.
TEST(SharpDevicePicture, IsTheSameDrawingWithTwiceTheDetail)
{
    const DecodedBmp& standard = Decoded(QUARN_DEVICE_PICTURE);
    const DecodedBmp& sharp = Decoded(QUARN_SHARP_DEVICE_PICTURE);
    ASSERT_TRUE(standard.Ok()) << standard.error;
    ASSERT_TRUE(sharp.Ok()) << sharp.error;
    const Raster& one = standard.raster;
    const Raster& two = sharp.raster;
    ASSERT_EQ(two.width, 2 * one.width);
    ASSERT_EQ(two.height, 2 * one.height);

    auto block = [&](int x, int y) {
        return std::array<Pixel, 4>{two.At(2 * x, 2 * y), two.At(2 * x + 1, 2 * y), two.At(2 * x, 2 * y + 1),
                                    two.At(2 * x + 1, 2 * y + 1)};
    };
    double difference = 0;  // between each 2 x 2 block's mean and the pixel it stands for
    int detailedBlocks = 0;
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            const auto pixels = block(x, y);
            detailedBlocks += std::any_of(pixels.begin(), pixels.end(), [&](Pixel p) { return p != pixels[0]; });
            for (int (*channel)(Pixel) : {RedOf, GreenOf, BlueOf}) {
                int sum = 0;
                for (Pixel p : pixels) sum += channel(p);
                difference += std::abs(sum / 4.0 - channel(one.At(x, y)));
            }

            // The same outline: where bitmap 129 is white or not all round a pixel, so is
            // the whole block.
            bool allWhite = true, noneWhite = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!one.Contains(x + dx, y + dy)) continue;
                    const bool white = IsKeyColour(one.At(x + dx, y + dy));
                    allWhite = allWhite && white;
                    noneWhite = noneWhite && !white;
                }
            }
            const auto whites = std::count_if(pixels.begin(), pixels.end(), IsKeyColour);
            if (allWhite) {
                EXPECT_EQ(whites, 4) << "outline differs at " << x << "," << y;
            }
            if (noneWhite) {
                EXPECT_EQ(whites, 0) << "outline differs at " << x << "," << y;
            }
        }
    }
    const int count = one.width * one.height;
    EXPECT_LT(difference / (3.0 * count), 4.0) << "mean difference per channel from bitmap 129";
    EXPECT_GT(detailedBlocks, count / 10) << "too few blocks with detail of their own: enlarged pixels";

    // Sharp edges: a step between two neighbours spread over two pixels, as smoothing an
    // enlarged picture spreads it, halves the sum of squared steps for each row and column.
    auto edgeEnergy = [](const Raster& r) {
        double energy = 0;
        auto step = [&](Pixel a, Pixel b) {
            for (int (*channel)(Pixel) : {RedOf, GreenOf, BlueOf}) energy += std::pow(channel(a) - channel(b), 2);
        };
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                if (x + 1 < r.width) step(r.At(x, y), r.At(x + 1, y));
                if (y + 1 < r.height) step(r.At(x, y), r.At(x, y + 1));
            }
        }
        return energy;
    };
    // Twice the rows and columns with edges as sharp as at 1x give about twice the energy;
    // smoothed enlargement gives well under one and a half times.
    EXPECT_GT(edgeEnergy(two), 1.5 * edgeEnergy(one));
}

}  // namespace
