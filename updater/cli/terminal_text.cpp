#include "terminal_text.h"

#include "core/shown_text.h"
#include "core/utf8_text.h"

std::string TerminalSafe(std::string_view text)
{
    return ShownText(text);
}

namespace {

bool IsWide(std::uint32_t code)
{
    // The East Asian Wide and Fullwidth ranges of the scripts a label or a bar may show.
    return (code >= 0x1100 && code <= 0x115f) || (code >= 0x2e80 && code <= 0x303e) ||
           (code >= 0x3041 && code <= 0x33ff) || (code >= 0x3400 && code <= 0x4dbf) ||
           (code >= 0x4e00 && code <= 0x9fff) || (code >= 0xa000 && code <= 0xa4cf) ||
           (code >= 0xac00 && code <= 0xd7a3) || (code >= 0xf900 && code <= 0xfaff) ||
           (code >= 0xfe30 && code <= 0xfe4f) || (code >= 0xff00 && code <= 0xff60) ||
           (code >= 0xffe0 && code <= 0xffe6) || (code >= 0x20000 && code <= 0x3fffd);
}

bool IsCombining(std::uint32_t code)
{
    return (code >= 0x300 && code <= 0x36f) || (code >= 0x1ab0 && code <= 0x1aff) ||
           (code >= 0x1dc0 && code <= 0x1dff) || (code >= 0x20d0 && code <= 0x20ff) ||
           (code >= 0xfe20 && code <= 0xfe2f) || code == 0x200b || code == 0x200c || code == 0x200d;
}

}  // namespace

std::size_t TerminalColumnsOf(std::string_view text)
{
    std::size_t columns = 0;
    while (!text.empty()) {
        std::uint32_t code = 0;
        // A byte that starts no valid sequence takes a column, as a terminal shows it.
        std::size_t length = Utf8Sequence(text, code);
        if (length == 0) {
            length = 1;
            code = '?';
        }
        columns += IsCombining(code) ? 0 : IsWide(code) ? 2 : 1;
        text.remove_prefix(length);
    }
    return columns;
}
