#include "download/shown_value.h"

namespace {

constexpr std::size_t kShownValueLength = 80;

}  // namespace

std::string ShownHeaderValue(std::string_view value)
{
    std::string shown;
    for (const char c : value.substr(0, kShownValueLength)) shown += (c >= 0x20 && c <= 0x7e) ? c : '?';
    if (value.size() > kShownValueLength) shown += "...";
    return shown;
}
