#pragma once

#include <string>
#include <string_view>

// A text from outside the program (the server's words, a header's value, a setting, an
// argument) as a person is shown it, on a terminal or in a window: every character that
// is not shown as itself is written as the \xNN escapes of its UTF-8 bytes, so that nothing
// in the text can move the cursor, recolour or retitle a terminal, or reorder how a line
// reads. Escaped are the ASCII controls and DEL (\x1b for ESC), the C1 controls
// (\xc2\x85), the Unicode bidirectional embeddings, overrides and isolates (U+202A to
// U+202E, U+2066 to U+2069: \xe2\x80\xae for U+202E), and every byte that is not part of
// valid UTF-8 (\xff). Letters of any script pass unchanged.
std::string ShownText(std::string_view text);
