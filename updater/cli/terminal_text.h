#pragma once

#include <string>
#include <string_view>

// A text as it may be written to a terminal: every control character (C0, DEL, and the
// C1 controls, raw or UTF-8 encoded) and every byte that is not part of valid UTF-8 is
// shown as \xNN, so a server's or a setting's words can never steer the terminal (ESC
// sequences, BEL). Everything else, letters of any script included, passes unchanged.
std::string TerminalSafe(std::string_view text);

// How many terminal columns `text` (UTF-8) takes: East Asian wide and full-width letters
// take two, combining marks none, every other character one.
std::size_t TerminalColumnsOf(std::string_view text);
