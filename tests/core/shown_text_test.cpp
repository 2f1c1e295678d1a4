#include "core/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// What a person is shown of a text from outside: what would steer a terminal, reorder a
// line or be lost in a conversion is shown as the \xNN escapes of its bytes; letters of
// any script pass.
TEST(ShownText, EscapesWhatWouldNotShowAsItselfAndNothingElse)
{
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain ASCII", "Server busy: try at 10:00 (50% done) \\ ~", "Server busy: try at 10:00 (50% done) \\ ~"},
        {"letters of other scripts",
         "\u00e9t\u00e9 \u30e1\u30f3\u30c6\u30ca\u30f3\u30b9 \u0645\u0631\u062d\u0628\u0627 \U0001f600",
         "\u00e9t\u00e9 \u30e1\u30f3\u30c6\u30ca\u30f3\u30b9 \u0645\u0631\u062d\u0628\u0627 \U0001f600"},
        {"ASCII controls and DEL", "a\x1b[31mb\x07\tc\x7f\r\nd"s, "a\\x1b[31mb\\x07\\x09c\\x7f\\x0d\\x0ad"},
        {"NUL", "a\0b"s, "a\\x00b"},
        {"C1 controls", "x\u0085y\u009bz", "x\\xc2\\x85y\\xc2\\x9bz"},
        {"the bidirectional embeddings and overrides", "\u202a\u202b\u202c\u202d\u202e",
         "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad\\xe2\\x80\\xae"},
        {"the bidirectional isolates", "\u2066\u2067\u2068\u2069",
         "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
        {"a reversed file name", "update\u202egnp.exe", "update\\xe2\\x80\\xaegnp.exe"},
        {"the characters beside the bidirectional ones pass", "\u2029\u202f\u2065\u206a", "\u2029\u202f\u2065\u206a"},
        {"bytes that are not UTF-8", "caf\xe9 \xff\xfe"s, "caf\\xe9 \\xff\\xfe"},
        {"a sequence cut short at the end", "ab\xe2\x80"s, "ab\\xe2\\x80"},
        {"an overlong form", "\xc0\xaf \xe0\x80\xaf"s, "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"a surrogate", "\xed\xa0\x80"s, "\\xed\\xa0\\x80"},
        {"past Unicode", "\xf4\x90\x80\x80"s, "\\xf4\\x90\\x80\\x80"},
        {"the empty text", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownText(c.text), c.shown) << c.what;
        // Shown once, shown for good: the escapes are plain ASCII.
        EXPECT_EQ(ShownText(ShownText(c.text)), ShownText(c.text)) << c.what;
    }
}

}  // namespace
