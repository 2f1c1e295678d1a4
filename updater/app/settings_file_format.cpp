#include "app/settings_file_format.h"

#include <cstdint>

#include "core/ascii_text.h"
#include "core/utf8_text.h"

namespace {

bool IsText(std::string_view content)
{
    while (!content.empty()) {
        const auto byte = static_cast<unsigned char>(content[0]);
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7f) return false;
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(content, code);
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
