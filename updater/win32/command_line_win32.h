#pragma once

#include <string>
#include <string_view>
#include <vector>

// A command line that Windows' own parsing (CommandLineToArgvW, the C runtime's argv)
// splits back into exactly the arguments given: each argument quoted, with the
// backslashes before a quote (or before the closing quote) doubled.
std::wstring CommandLineOf(const std::vector<std::wstring>& arguments);

// This process's arguments, its program's name first, as CommandLineToArgvW splits them.
std::vector<std::wstring> ProcessArguments();
