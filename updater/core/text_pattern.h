#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace texts {

// A pattern with its parts filled in: %1 to %9 in `pattern` stand for the parts in order.
// A user text is made as a texts::Message (message.h), which fills its pattern this way
// in the language it is shown in.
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
