#pragma once

#include <string>
#include <string_view>

// A value from the server's head as a failure text quotes it: printable ASCII only (any
// other byte shown as '?'), cut with "..." when longer than 80 characters.
std::string ShownHeaderValue(std::string_view value);
