#pragma once

#include <windows.h>

#include <string_view>

// Shows `text` to the user, modal over `owner`, with an OK button, in a box that fits the
// screen: a message box where the text fits it (up to half the work area's height, its
// words within two thirds of its width), otherwise a box two thirds of the work area in
// size whose text scrolls and can be selected and copied (a server's text may run to
// thousands of characters or lines). Either box is a dialog ("#32770") whose text control
// has the id 0xFFFF, as the system's message box has; IDOK or IDCANCEL closes it. The
// system's box names its button in the language of Windows; the larger box takes `ok`.
void ShowTextBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT icon, std::wstring_view ok);
