#pragma once

#include <functional>
#include <string>
#include <vector>

// The languages a user of a Linux program reads its messages in, first choice first, as
// gettext chooses them: LC_ALL, else LC_MESSAGES, else LANG names the messages' locale;
// when that locale is C or POSIX the messages are the program's own (English) whatever
// LANGUAGE says, which is what scripts rely on; otherwise LANGUAGE's list
// (colon-separated), when set, and else the locale's own language. A variable set to an
// empty text counts as not set. With none of the three set, LANGUAGE alone still chooses
// (gettext would take that for the C locale). Each language is given as the user wrote it, without a codeset or
// modifier
// ("de_DE", "pt_BR", "sv"). Empty: English.
using EnvironmentLookup = std::function<const char*(const char* name)>;
std::vector<std::string> MessageLanguages(const EnvironmentLookup& environment);
