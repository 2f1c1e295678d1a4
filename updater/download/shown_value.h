#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many characters of a header's value a failure text quotes by default: enough for
// any media type, coding, length or digest name a server sends.
inline constexpr std::size_t kShownValueLength = 80;

// A value from the server's head (a media type, a coding, a length, an address) as a
// failure text quotes it: printable ASCII only (any other byte shown as '?'), cut with
// "..." when longer than `limit` characters. Every header value the download quotes goes
// through here, so that no byte of the server's reaches a text unseen.
std::string ShownHeaderValue(std::string_view value, std::size_t limit = kShownValueLength);
