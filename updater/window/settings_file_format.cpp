#include "window/settings_file_format.h"

#include <cstdint>

#include "core/ascii_text.h"

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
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

bool IsText(std::string_view content)
{
    while (!content.empty()) {
        const auto byte = static_cast<unsigned char>(content[0]);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f) return false;
        const std::size_t length = Utf8SequenceLength(content);
        if (length == 0) return false;
        content.remove_prefix(length);
    }
    return true;
}

bool IsSettingLine(std::string_view line)
{
    line = TrimAscii(line, kAsciiWhiteSpace);
    if (line.empty() || line.front() == ';' || line.front() == '#') return true;
    if (line.front() == '[') return line.back() == ']' && line.size() > 2;
    const auto equals = line.find('=');
    return equals != std::string_view::npos && !TrimAscii(line.substr(0, equals)).empty();
}

}  // namespace

bool IsSettingsFileFormat(std::string_view content)
{
    if (content.starts_with("\xef\xbb\xbf")) content.remove_prefix(3);  // a byte order mark
    if (!IsText(content)) return false;
    bool continued = false;  // the line goes on from the one before
    while (!content.empty()) {
        const auto end = content.find('\n');
        std::string_view line = content.substr(0, end);
        content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A line that goes on from the one before adds to its value; the first line of an
        // entry says what the entry is.
        if (!continued && !IsSettingLine(line)) return false;
        continued = !line.empty() && line.back() == '\\';
    }
    return true;
}
