#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

// The programs' texts are UTF-8; a terminal in a locale of another encoding
// (de_DE.ISO-8859-1, say) would show each of their non-ASCII letters as two or three
// wrong ones. These put a text into the locale's encoding where it is written.
namespace locale_encoding {

// The character encoding of the user's locale (LC_ALL, LC_CTYPE, LANG) as the C library
// names it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale); for a locale that is
// not installed, the encoding its name gives ("de_DE.UTF-8"), or nothing when it gives none.
std::string OfLocale();

// `utf8` in `encoding`: unchanged in UTF-8; otherwise each character the encoding has as
// it spells it, every other character as an ASCII escape (\u2019, \U0001f600), and every
// byte that is not UTF-8 as \xNN (see core/shown_text.h).
std::string Converted(std::string_view utf8, const std::string& encoding);

// Converts UTF-8 that comes in pieces, as a stream's buffer hands it on: a character split
// between two pieces is converted whole, with the second.
class PieceConverter {
public:
    explicit PieceConverter(std::string encoding) : m_encoding(std::move(encoding)) {}
    // The piece in the encoding, up to its last whole character.
    std::string convert(std::string_view piece);
    // What is left of a character cut short, as escapes of its bytes.
    std::string finish();

private:
    std::string m_encoding;
    std::string m_pending;
};

// From now on `stream` (stdout or stderr) writes the UTF-8 it is given in the locale's
// encoding, to the same descriptor with the same buffering. In a UTF-8 locale it stays as
// it is, and so it does in the C and POSIX locales, which are what is left when no locale
// is set at all (cron, a service, ssh without the locale sent): they say nothing of the
// terminal, and the texts stay UTF-8 there as they always were. Call before anything is
// written to it, and before anything keeps the pointer.
void WriteInLocaleEncoding(std::FILE*& stream);

}  // namespace locale_encoding
