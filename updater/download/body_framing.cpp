#include "download/body_framing.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/ascii_text.h"
#include "core/text_pattern.h"
#include "core/texts.h"

namespace {

constexpr std::size_t kShownValueLength = 80;

// The comma-separated items of every line of header `name`, trimmed, empty ones left out.
std::vector<std::string_view> Items(std::string_view block, std::string_view name)
{
    std::vector<std::string_view> items;
    while (!block.empty()) {
        const auto end = block.find('\0');
        const std::string_view line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 ||
            !EqualIgnoringAsciiCase(TrimAscii(line.substr(0, colon), kAsciiWhiteSpace), name))
            continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty()) {
            const auto comma = value.find(',');
            const std::string_view item = TrimAscii(value.substr(0, comma), kAsciiWhiteSpace);
            if (!item.empty()) items.push_back(item);
            value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
        }
    }
    return items;
}

// A value from the server as the user is shown it: printable ASCII, cut when long.
std::string Shown(std::string_view value)
{
    std::string shown;
    for (const char c : value.substr(0, kShownValueLength)) shown += (c >= 0x20 && c <= 0x7e) ? c : '?';
    if (value.size() > kShownValueLength) shown += "...";
    return shown;
}

std::string EncodedText(std::string_view coding)
{
    return texts::Fill(texts::kEncoded, {Shown(coding)});
}

std::string TwoLengthsText(std::string_view first, std::string_view second)
{
    return texts::Fill(texts::kTwoLengths, {Shown(first), Shown(second)});
}

}  // namespace

std::string CheckBodyFraming(std::string_view rawHeaders)
{
    for (const std::string_view coding : Items(rawHeaders, "Content-Encoding"))
        if (!EqualIgnoringAsciiCase(coding, "identity")) return EncodedText(coding);

    // The same length repeated (as a proxy may fold it) is still one length.
    const std::vector<std::string_view> lengths = Items(rawHeaders, "Content-Length");
    for (const std::string_view length : lengths)
        if (length != lengths.front()) return TwoLengthsText(lengths.front(), length);
    return {};
}
