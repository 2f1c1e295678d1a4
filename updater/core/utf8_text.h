#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text` (1 for an ASCII byte), with
// the code point it encodes in `code`; 0 when the text does not start with one (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short). `text` must not
// be empty.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code);

// `bytes` read as UTF-8 wherever they are valid UTF-8; each run of bytes that is not (the
// longest run up to the next valid sequence) is handed to `otherwise`, whose UTF-8 text
// takes its place. A legacy code page's reading of such a run is what a server that sends
// no UTF-8 meant, while UTF-8 beside it stays as it was.
std::string ReadAsUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& otherwise);

// The same, for a legacy code page whose characters may take more than one byte (the
// double-byte code pages of Japanese, Chinese and Korean Windows): `characterLength` gives
// the length of the code page's character at the start of its argument. A run that is not
// UTF-8 is taken in whole characters, even where a character's second byte is an ASCII one,
// and goes on to the next ASCII character: a legacy text's characters are often valid
// UTF-8 by chance (GBK's "\xd6\xd0"), and are not read as UTF-8 in the middle of it.
std::string ReadAsUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& otherwise,
                       const std::function<std::size_t(std::string_view)>& characterLength);

// UTF-16 code units (a USB string descriptor's) as UTF-8, surrogate pairs joined; nullopt
// when a surrogate stands without its other half, which no text can hold.
std::optional<std::string> Utf8FromUtf16(std::u16string_view units);
