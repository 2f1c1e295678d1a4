#include "core/utf8_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// A head from a server is read as UTF-8 where it is UTF-8; only each run that is not goes
// to the legacy reading, whole, and its text takes the run's place.
TEST(ReadAsUtf8, HandsOnlyTheRunsThatAreNotUtf8ToTheOtherReading)
{
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
        std::vector<std::string> runs;  // what the other reading was given
    } cases[] = {
        {"ASCII", "Server busy", "Server busy", {}},
        {"UTF-8 of several scripts", "l\u00e4uft \u65e5\u672c \U0001f600", "l\u00e4uft \u65e5\u672c \U0001f600", {}},
        {"NUL separated lines", "a\0b\0\0"s, "a\0b\0\0"s, {}},
        {"one Latin-1 byte", "l\xe4uft"s, "l<e4>uft", {"\xe4"}},
        {"a run of two, then UTF-8", "\x82\xa0 \u00e9"s, "<82a0> \u00e9", {"\x82\xa0"}},
        {"two runs", "\xff.\xfe"s, "<ff>.<fe>", {"\xff", "\xfe"}},
        {"a sequence cut short at the end", "ab\xe2\x80"s, "ab<e280>", {"\xe2\x80"}},
        {"an overlong form and a surrogate", "\xc0\xaf+\xed\xa0\x80"s, "<c0af>+<eda080>", {"\xc0\xaf", "\xed\xa0\x80"}},
        {"the empty text", "", "", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> runs;
        const std::string text = ReadAsUtf8(c.bytes, [&runs](std::string_view run) {
            runs.emplace_back(run);
            static const char kDigits[] = "0123456789abcdef";
            std::string shown = "<";
            for (const char byte : run) {
                shown += kDigits[static_cast<unsigned char>(byte) >> 4];
                shown += kDigits[static_cast<unsigned char>(byte) & 15];
            }
            return shown + ">";
        });
        EXPECT_EQ(text, c.text) << c.what;
        EXPECT_EQ(runs, c.runs) << c.what;
    }
}

// In a double-byte code page a character's second byte may be an ASCII letter or sign
// (Shift-JIS "\x83\x41", "\x96\x7b"): the run that is not UTF-8 takes it with its first
// byte, so that the other reading gets whole characters.
TEST(ReadAsUtf8, GivesTheOtherReadingWholeCharactersOfADoubleByteCodePage)
{
    // A stand-in for such a code page: every byte from 0x81 up starts a two-byte character.
    const auto twoBytesFrom81 = [](std::string_view rest) {
        return static_cast<unsigned char>(rest.front()) >= 0x81 ? std::size_t{2} : std::size_t{1};
    };
    const struct {
        const char* what;
        std::string bytes;
        std::vector<std::string> runs;
    } cases[] = {
        {"a second byte that is an ASCII letter", "\x83\x41 ok"s, {"\x83\x41"}},
        {"two characters, the second ending in '{'", "\x93\xfa\x96\x7b!"s, {"\x93\xfa\x96\x7b"}},
        {"a first byte at the very end", "ab\x83"s, {"\x83"}},
        {"UTF-8 after the run and an ASCII character stays UTF-8", "\x96\x7b \u00e9t\u00e9"s, {"\x96\x7b"}},
        {"a legacy pair that is valid UTF-8 by chance stays in the run", "\xb7\xfe\xd6\xd0."s, {"\xb7\xfe\xd6\xd0"}},
        {"a byte below 0x81 that is not UTF-8 goes alone", "\x80x"s, {"\x80"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> runs;
        const std::string text = ReadAsUtf8(
            c.bytes,
            [&runs](std::string_view run) {
                runs.emplace_back(run);
                return std::string("?");
            },
            twoBytesFrom81);
        EXPECT_EQ(runs, c.runs) << c.what;
        // What is left of the bytes once each run is taken out is read as it was.
        std::string rest = c.bytes;
        for (const std::string& run : runs) rest.replace(rest.find(run), run.size(), "?");
        EXPECT_EQ(text, rest) << c.what;
    }
}

// A device's string as UTF-16 units: every plane's characters come out as UTF-8, and a
// surrogate without its other half makes no text at all.
TEST(Utf8FromUtf16, JoinsSurrogatePairsAndRefusesALoneHalf)
{
    const struct {
        const char* what;
        std::u16string units;
        std::optional<std::string> text;
    } cases[] = {
        {"ASCII", u"QRN-0042", "QRN-0042"},
        {"two and three bytes", u"\u00c4\u00df-\u6771\u4eac", "\u00c4\u00df-\u6771\u4eac"},
        {"a surrogate pair", u"a\U0001f600b", "a\U0001f600b"},
        {"the empty string", u"", ""},
        {"a high half alone", std::u16string{u'a', char16_t(0xd83d), u'b'}, std::nullopt},
        {"a high half at the end", std::u16string{u'a', char16_t(0xd83d)}, std::nullopt},
        {"a low half alone", std::u16string{char16_t(0xde00), u'b'}, std::nullopt},
        {"two high halves", std::u16string{char16_t(0xd83d), char16_t(0xd83d), char16_t(0xde00)}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8FromUtf16(c.units), c.text) << c.what;
}

}  // namespace
