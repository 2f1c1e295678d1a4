// The programs' UTF-8 texts in the encoding of a terminal's locale: each character the
// encoding has as the encoding spells it (the bytes are those of the encodings' tables),
// every other one as an ASCII escape, so that nothing is shown as the wrong letters.
#include "linux/locale_encoding_linux.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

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

// A stream's buffer may end in the middle of a character: its rest comes with the next
// piece, and the character is converted whole; one cut short at the very end is shown as
// its bytes.
TEST(LocaleEncoding, ACharacterSplitBetweenPiecesIsConvertedWhole)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        std::string expected;
    };
    const Case cases[] = {
        {"split inside the \u00f6",
         {"Gr\xc3", "\xb6\xc3\x9f"
                    "e"},
         "Gr\xf6\xdf"
         "e"},
        {"split after each byte", {"\xe2", "\x80", "\x9e", "x"}, "\\u201ex"},
        {"a four-byte character in three pieces", {"\xf0\x9f", "\x98", "\x80!"}, "\\U0001f600!"},
        {"cut short at the end", {"ok \xe2\x80"}, "ok \\xe2\\x80"},
        {"whole pieces",
         {"Gr\xc3\xb6\xc3\x9f"
          "e",
          "\n"},
         "Gr\xf6\xdf"
         "e\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        locale_encoding::PieceConverter converter("ISO-8859-1");
        std::string written;
        for (const std::string& piece : c.pieces) written += converter.convert(piece);
        written += converter.finish();
        EXPECT_EQ(written, c.expected);
    }
}

// The encodings the C library gives the locales these tests can count on.
TEST(LocaleEncoding, TheLocalesEncodingAsTheCLibraryNamesIt)
{
    struct Case {
        const char* locale;
        const char* encoding;
    };
    // The last are names no Debian installs: what their names say.
    for (const Case c :
         {Case{"C", "ANSI_X3.4-1968"}, Case{"POSIX", "ANSI_X3.4-1968"}, Case{"C.UTF-8", "UTF-8"},
          Case{"xx_YY.UTF-8", "UTF-8"}, Case{"xx_YY.ISO-8859-15@euro", "ISO-8859-15"}, Case{"xx_YY", ""}}) {
        SCOPED_TRACE(c.locale);
        ASSERT_EQ(setenv("LC_ALL", c.locale, 1), 0);
        EXPECT_EQ(locale_encoding::OfLocale(), c.encoding);
    }
    unsetenv("LC_ALL");
}

// In the C locale, which is what no locale set at all leaves, a stream stays as it is: the
// texts go on as UTF-8, byte for byte.
TEST(LocaleEncoding, InTheCLocaleAStreamStaysAsItIs)
{
    for (const char* locale : {"C", "POSIX"}) {
        SCOPED_TRACE(locale);
        ASSERT_EQ(setenv("LC_ALL", locale, 1), 0);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::FILE* const opened = fdopen(ends[1], "w");
        std::FILE* stream = opened;
        locale_encoding::WriteInLocaleEncoding(stream);
        EXPECT_EQ(stream, opened);
        std::fputs("Gr\xc3\xb6\xc3\x9f"
                   "e",
                   stream);
        std::fclose(stream);
        char got[64] = {};
        const ssize_t n = read(ends[0], got, sizeof got);
        EXPECT_EQ(std::string(got, n > 0 ? static_cast<std::size_t>(n) : 0), "Gr\xc3\xb6\xc3\x9f"
                                                                             "e");
        close(ends[0]);
    }
    unsetenv("LC_ALL");
}

}  // namespace
