#include "download/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

TEST(Base64Test, DecodesEveryPaddingLength)
{
    const struct {
        const char* encoded;
        std::string decoded;
    } cases[] = {
        {"", ""},
        {"QQ==", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QUJDRA==", "ABCD"},
        {"+/+/", "\xfb\xff\xbf"},
        {"AAAA", std::string(3, '\0')},
    };
    for (const auto& c : cases) {
        const auto decoded = DecodeBase64(c.encoded);
        ASSERT_TRUE(decoded.has_value()) << c.encoded;
        EXPECT_EQ(AsText(*decoded), c.decoded) << c.encoded;
    }
}

TEST(Base64Test, RefusesEverythingButTheOneCanonicalSpelling)
{
    for (const char* encoded : {
             "QQ",        // padding left out
             "QQ=",       // padding cut short
             "Q===",      // three padding characters
             "====",      // padding only
             "QQ=A",      // padding in the middle
             "QQ==QUJD",  // data after padding
             "QR==",      // stray bits in the last character
             "QUJ=",      // the same with one padding character
             "QUJD ",     // white space
             " QUJD", "QU\nJD",
             "QUJ-",  // the URL-safe alphabet
             "QUJ_", "QUJ*",
             "QU\xc3\xa4",  // not ASCII
         })
        EXPECT_FALSE(DecodeBase64(encoded).has_value()) << '"' << encoded << '"';
}

}  // namespace
