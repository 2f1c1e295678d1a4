#include "download/shown_value.h"

std::string ShownHeaderValue(std::string_view value, std::size_t limit)
{
    std::string shown;
    for (const char c : value.substr(0, limit)) shown += (c >= 0x20 && c <= 0x7e) ? c : '?';
    if (value.size() > limit) shown += "...";
    return shown;
}
