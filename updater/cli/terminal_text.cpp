#include "terminal_text.h"

#include "core/shown_text.h"

std::string TerminalSafe(std::string_view text)
{
    return ShownText(text);
}
