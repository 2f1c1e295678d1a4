// The programs' UTF-8 texts in the encoding of a terminal's locale: each character the
// encoding has as the encoding spells it (the bytes are those of the encodings' tables),
// every other one as an ASCII escape, so that nothing is shown as the wrong letters.
#include "linux/locale_encoding_linux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

TEST(LocaleEncoding, EachCharacterInTheEncodingOrAsAnEscape)
{
    struct Case {
        const char* encoding;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"UTF-8", "Größe „Quarn“ 更新", "Größe „Quarn“ 更新"},
        {"ISO-8859-1", "Größe",
         "Gr\xf6\xdf"
         "e"},
        {"ISO-8859-1", "Fehler: „Quarn“ wurde nicht gefunden.", "Fehler: \\u201eQuarn\\u201c wurde nicht gefunden."},
        {"ISO-8859-1", "n’a pas été", "n\\u2019a pas \xe9t\xe9"},
        {"ISO-8859-1", "更新 😀", "\\u66f4\\u65b0 \\U0001f600"},
        {"ISO-8859-15", "5 €", "5 \xa4"},
        {"ISO-8859-1", "5 €", "5 \\u20ac"},
        {"KOI8-R", "Обновление", "\xef\xc2\xce\xcf\xd7\xcc\xc5\xce\xc9\xc5"},
        {"ANSI_X3.4-1968", "Größe", "Gr\\u00f6\\u00dfe"},
        // A byte that is not UTF-8 is shown as its value, never passed on raw.
        {"ISO-8859-1", "caf\xe9!", "caf\\xe9!"},
        // An encoding the C library does not know: every character beyond ASCII escaped.
        {"NO-SUCH-ENCODING", "Größe", "Gr\\u00f6\\u00dfe"},
        {"ISO-8859-1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + ": " + c.utf8);
        EXPECT_EQ(locale_encoding::Converted(c.utf8, c.encoding), c.expected);
    }
}

// A stream turned to the locale's encoding converts what it is given even when a
// character is split between two writes, as a buffer's end may split it.
TEST(LocaleEncoding, AStreamInAnAsciiLocaleConvertsCharactersSplitBetweenWrites)
{
    if (setenv("LC_ALL", "C.UTF-8", 1) != 0) GTEST_SKIP();
    ASSERT_EQ(locale_encoding::OfLocale(), "UTF-8");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(locale_encoding::OfLocale(), "ANSI_X3.4-1968");

    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::FILE* stream = fdopen(ends[1], "w");
    ASSERT_NE(stream, nullptr);
    locale_encoding::WriteInLocaleEncoding(stream);
    setvbuf(stream, nullptr, _IONBF, 0);
    const std::string text = "Gr\xc3\xb6\xc3\x9f"
                             "e";
    std::fwrite(text.data(), 1, 3, stream);  // ends inside the ö
    std::fwrite(text.data() + 3, 1, text.size() - 3, stream);
    std::fflush(stream);
    char got[64] = {};
    const ssize_t n = read(ends[0], got, sizeof got);
    EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "Gr\\u00f6\\u00dfe");
    unsetenv("LC_ALL");
    std::fclose(stream);
    close(ends[1]);
    close(ends[0]);
}

}  // namespace
