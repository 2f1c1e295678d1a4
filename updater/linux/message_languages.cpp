/*
 * Works out the message languages from the environment: the first locale variable that is not
 * empty can end the search at once, otherwise LANGUAGE's entries count in order, with the locale
 * as fallback.
 */
#include "linux/message_languages.h"

#include <string_view>

namespace {

// Makes an unset variable read like an empty one, so callers need only test for empty.
std::string_view Value(const EnvironmentLookup& environment, const char* name)
{
    const char* value = environment(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// "de_DE.UTF-8@euro" -> "de_DE".
std::string WithoutCodesetAndModifier(std::string_view locale)
{
    return std::string(locale.substr(0, locale.find_first_of(".@")));
}

bool IsPosixLocale(std::string_view locale)
{
    return locale == "C" || locale == "POSIX";
}

}  // namespace

std::vector<std::string> MessageLanguages(const EnvironmentLookup& environment)
{
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Value(environment, name);
        if (!locale.empty()) break;
    }
    if (IsPosixLocale(locale)) return {};

    std::vector<std::string> languages;
    std::string_view list = Value(environment, "LANGUAGE");
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view entry = list.substr(0, colon);
        // Without a colon the whole rest goes, which ends the loop. "de::sv" gives "de", an empty
        // entry that is skipped, and "sv".
        list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        if (!entry.empty()) languages.push_back(WithoutCodesetAndModifier(entry));
    }
    if (languages.empty() && !locale.empty()) languages.push_back(WithoutCodesetAndModifier(locale));
    return languages;
}
