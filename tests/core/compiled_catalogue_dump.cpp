// Prints every compiled catalogue table, for the test of the catalogues themselves
// (tests/e2e/test_quarn_update_languages.py): each entry on three lines (language, English,
// translation), with \n for a line end inside a text.
#include <cstdio>
#include <string>

#include "core/compiled_catalogue.h"

namespace {

std::string OneLine(std::string text)
{
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return text;
}

}  // namespace

int main()
{
    for (std::size_t i = 0; i < texts::compiled::kLanguageCount; ++i) {
        const texts::compiled::Language& language = texts::compiled::kLanguages[i];
        for (std::size_t e = 0; e < language.count; ++e)
            std::printf("%s\n%s\n%s\n", language.name, OneLine(language.entries[e].english).c_str(),
                        OneLine(language.entries[e].translation).c_str());
    }
    return 0;
}
