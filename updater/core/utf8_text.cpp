#include "core/utf8_text.h"

#include <algorithm>

// The text must not be empty; 0 means malformed or cut short, and code may then hold a partial
// value.
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xc0 and 0xc1 could only start overlong forms of codes below 0x80.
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
    // The bytes e0 80 80 decode to 0, which fits in one byte, so they are refused.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool invalid = code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff);
    return overlong || invalid ? 0 : length;
}

namespace {

// The bytes with each valid UTF-8 sequence kept and each run that is not UTF-8, from its
// first byte to runEnd(bytes, first), replaced by `otherwise` of it.
std::string ReadRunsAsUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& otherwise,
                           const std::function<std::size_t(std::string_view, std::size_t)>& runEnd)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t position = 0;
    while (position < bytes.size()) {
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(bytes.substr(position), code);
        if (length > 0) {
            text.append(bytes.substr(position, length));
            position += length;
            continue;
        }
        const std::size_t end = runEnd(bytes, position);
        text += otherwise(bytes.substr(position, end - position));
        position = end;
    }
    return text;
}

}  // namespace

std::string ReadAsUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& otherwise)
{
    // The run goes on to the next byte that starts a valid sequence.
    return ReadRunsAsUtf8(bytes, otherwise, [](std::string_view all, std::size_t first) {
        std::uint32_t code = 0;
        std::size_t end = first + 1;
        while (end < all.size() && Utf8Sequence(all.substr(end), code) == 0) ++end;
        return end;
    });
}

std::string ReadAsUtf8(std::string_view bytes, const std::function<std::string(std::string_view)>& otherwise,
                       const std::function<std::size_t(std::string_view)>& characterLength)
{
    // The run goes on in whole characters of `characterLength` to the next ASCII byte.
    return ReadRunsAsUtf8(bytes, otherwise, [&characterLength](std::string_view all, std::size_t first) {
        std::size_t end = first;
        do {
            end += std::clamp<std::size_t>(characterLength(all.substr(end)), 1, all.size() - end);
        } while (end < all.size() && static_cast<unsigned char>(all[end]) >= 0x80);
        return end;
    });
}

namespace {

void AppendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsHighSurrogate(std::uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(std::uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

std::optional<std::string> Utf8FromUtf16(std::u16string_view units)
{
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t code = units[i];
        if (IsHighSurrogate(code) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
            code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (IsHighSurrogate(code) || IsLowSurrogate(code))
            return std::nullopt;
        AppendUtf8(text, code);
    }
    return text;
}
