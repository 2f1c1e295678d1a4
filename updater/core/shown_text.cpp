#include "core/shown_text.h"

#include <cstdint>

#include "core/utf8_text.h"

namespace {

void AppendEscaped(std::string& out, std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
}

// Characters that are valid but must not be shown as themselves: the C1 controls, and
// the bidirectional formatting characters that reorder the text around them.
bool IsHidden(std::uint32_t code)
{
    return (code >= 0x80 && code <= 0x9f) || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string ShownText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += text[0];
            text.remove_prefix(1);
            continue;
        }
        std::uint32_t code = 0;
        const std::size_t sequence = byte >= 0x80 ? Utf8Sequence(text, code) : 0;
        if (sequence == 0) {
            AppendEscaped(out, text.substr(0, 1));
            text.remove_prefix(1);
            continue;
        }
        if (IsHidden(code))
            AppendEscaped(out, text.substr(0, sequence));
        else
            out.append(text.substr(0, sequence));
        text.remove_prefix(sequence);
    }
    return out;
}
