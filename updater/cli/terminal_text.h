#pragma once

#include <string>
#include <string_view>

// A text as it may be written to a terminal: every control character (C0, DEL, and the
// C1 controls, raw or UTF-8 encoded), every bidirectional control and every byte that is
// not part of valid UTF-8 is shown as \xNN (see core/shown_text.h), so a server's or a
// setting's words can never steer the terminal (ESC sequences, BEL) or reorder the line.
// Everything else, letters of any script included, passes unchanged. A text that is also
// translated is made safe before the translation too: the translation reads UTF-8, and a
// byte that is not would be lost there before it could be shown.
std::string TerminalSafe(std::string_view text);

// How many terminal columns `text` (UTF-8) takes: East Asian wide and full-width letters
// take two, combining marks none, every other character one.
std::size_t TerminalColumnsOf(std::string_view text);
