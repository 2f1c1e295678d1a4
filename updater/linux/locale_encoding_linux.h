#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// The programs' texts are UTF-8; a terminal in a locale of another encoding
// (de_DE.ISO-8859-1, say) would show each of their non-ASCII letters as two or three
// wrong ones. These put a text into the locale's encoding where it is written.
namespace locale_encoding {

// The character encoding of the user's locale (LC_ALL, LC_CTYPE, LANG) as the C library
// names it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale).
std::string OfLocale();

// `utf8` in `encoding`: unchanged in UTF-8; otherwise each character the encoding has as
// it spells it, every other character as an ASCII escape (\u2019, \U0001f600), and every
// byte that is not UTF-8 as \xNN (see core/shown_text.h).
std::string Converted(std::string_view utf8, const std::string& encoding);

// From now on `stream` (stdout or stderr) writes the UTF-8 it is given in the locale's
// encoding, to the same descriptor with the same buffering; in a UTF-8 locale it stays as
// it is. Call before anything is written to it, and before anything keeps the pointer.
void WriteInLocaleEncoding(std::FILE*& stream);

}  // namespace locale_encoding
