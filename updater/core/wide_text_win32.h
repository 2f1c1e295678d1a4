#pragma once

#include <string>
#include <string_view>

// The logic keeps its texts in UTF-8; Windows takes and gives UTF-16. Both conversions
// keep embedded NULs (a raw header block is NUL-separated) and replace what cannot be
// converted instead of failing.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
