#pragma once

#include <string>
#include <vector>

// The user's user-interface languages, most preferred first, as Windows names them
// ("de-DE", "pt-BR", "zh-CN"): the list of Windows Vista and later where it has one,
// else the one language of the user's interface as Windows XP keeps it.
std::vector<std::string> UserUiLanguages();
