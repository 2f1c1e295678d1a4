#include "core/shown_text.h"

#include <cstdint>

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

// The length of the valid UTF-8 sequence of more than one byte at the start of `text`,
// with its code point; 0 when there is none.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff);
    return overlong || invalid ? 0 : length;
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
