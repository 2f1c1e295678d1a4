#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace texts {

// A text with its parts filled in: %1 to %9 in `pattern` stand for the parts in order.
// The patterns are catalogue texts, so a front end that translates can find the pattern
// again in the finished text and fill the same parts into the translated pattern.
inline std::string Fill(std::string_view pattern, const std::vector<std::string_view>& parts)
{
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const auto index = static_cast<std::size_t>(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < parts.size()) {
            text += parts[index];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

}  // namespace texts
