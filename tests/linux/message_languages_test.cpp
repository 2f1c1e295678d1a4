// Which languages the locale variables ask for, as gettext reads them: the C locale means
// the program's own English whatever LANGUAGE says.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "linux/message_languages.h"

namespace {

// One row of the table: the variables that are set and the languages they must give. A name
// missing from `environment` is an unset variable, while a name mapped to "" is one set to
// nothing, so the two can be told apart. The order of `languages` counts, and an empty list means
// that no translation is asked for.
struct Case {
    const char* what;
    std::map<std::string, std::string> environment;
    std::vector<std::string> languages;
};

TEST(MessageLanguages, FollowTheLocaleVariablesAsGettextDoes)
{
    // In the row with "sv:ja::de_AT", the empty item between the two colons gives no entry, and
    // LANG's fr_FR is not appended after the list.
    const std::vector<Case> cases = {
        {"LANGUAGE alone", {{"LANGUAGE", "de"}}, {"de"}},
        {"LANGUAGE's list, in order", {{"LANGUAGE", "sv:ja::de_AT"}, {"LANG", "fr_FR.UTF-8"}}, {"sv", "ja", "de_AT"}},
        {"LANG alone, without its codeset", {{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        {"a modifier dropped", {{"LANG", "de_DE.ISO-8859-15@euro"}}, {"de_DE"}},
        {"LC_ALL before LC_MESSAGES and LANG",
         {{"LC_ALL", "ja_JP.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}},
         {"ja_JP"}},
        {"LC_MESSAGES before LANG", {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, {"fr_FR"}},
        {"an empty variable counts as unset",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "es_ES.UTF-8"}},
         {"es_ES"}},
        {"LC_ALL=C over LANGUAGE", {{"LC_ALL", "C"}, {"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}}, {}},
        {"LC_MESSAGES=C over LANGUAGE", {{"LC_MESSAGES", "C"}, {"LANGUAGE", "de"}, {"LANG", "de_DE.UTF-8"}}, {}},
        {"LANG=C with nothing above it", {{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
        {"POSIX as C", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "de"}}, {}},
        {"a C LANG under a German LC_MESSAGES",
         {{"LC_MESSAGES", "de_DE.UTF-8"}, {"LANG", "C"}, {"LANGUAGE", "ja"}},
         {"ja"}},
        {"a German LC_ALL over LANG=C", {{"LC_ALL", "de_DE.UTF-8"}, {"LANG", "C"}}, {"de_DE"}},
        // C.UTF-8 is a locale of its own to gettext, which then reads LANGUAGE.
        {"C.UTF-8 is not C", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, {"de"}},
        {"C.UTF-8 alone", {{"LANG", "C.UTF-8"}}, {"C"}},
        {"nothing set", {}, {}},
    };
    for (const Case& c : cases) {
        // The lookup reads the row's map instead of the process's environment, so the settings of
        // the machine running the test cannot change the result. The pointers it returns point
        // into that map, which outlives the call.
        const std::vector<std::string> languages = MessageLanguages([&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(languages, c.languages) << c.what;
    }
}

}  // namespace
