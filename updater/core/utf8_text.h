#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text` (1 for an ASCII byte), with
// the code point it encodes in `code`; 0 when the text does not start with one (a stray
// continuation byte, an overlong form, a surrogate, a sequence cut short). `text` must not
// be empty.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code);
