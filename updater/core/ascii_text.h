#pragma once

#include <string_view>

// Text of the protocols (header names, setting values, the udev rule's ids) is ASCII: its
// case and its white space are ASCII's, whatever locale the program runs in.

// Space and horizontal tab: the white space around a header field's value.
inline constexpr std::string_view kSpaceAndTab = " \t";
// Every ASCII white-space character.
inline constexpr std::string_view kAsciiWhiteSpace = " \t\n\v\f\r";

char AsciiLower(char c);

// Equal but for the case of ASCII letters.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether `text` begins with `prefix`, but for the case of ASCII letters.
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// `text` without the `characters` at either end.
std::string_view TrimAscii(std::string_view text, std::string_view characters = kSpaceAndTab);
