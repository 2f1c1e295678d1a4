#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/message.h"

// The catalogues of updater/resources/translations, compiled into the program at build time
// (tools/catalogue_compiler) for the front ends that do not use Qt: the same translations,
// found by the same identity, the catalogue text's English words.
namespace texts::compiled {

struct Entry {
    const char* english;
    const char* translation;
};

struct Language {
    const char* name;      // as the catalogue's file name has it: "de", "pt_BR", "zh_CN"
    const Entry* entries;  // sorted by the bytes of `english`
    std::size_t count;
};

// Made by the build from the catalogues.
extern const Language kLanguages[];
extern const std::size_t kLanguageCount;

}  // namespace texts::compiled

namespace texts {

// One language's compiled catalogue.
class CompiledCatalogue : public Catalogue {
public:
    // The catalogue of `language` ("de", "de_DE", "de-DE", "pt-BR"...): the one made for
    // that language and country, else the one made for the language alone, else, for a
    // language named without a country, the one made for that language in some country.
    // Nothing when there is none (English among them: English has no catalogue).
    static std::optional<CompiledCatalogue> ForLanguage(std::string_view language);

    // The catalogue's own name ("de", "pt_BR").
    std::string_view language() const { return m_language->name; }

    std::optional<std::string> translation(std::string_view english) const override;

private:
    explicit CompiledCatalogue(const compiled::Language& language) : m_language(&language) {}

    const compiled::Language* m_language;
};

// The catalogue of the first of the user's languages (most preferred first, as a system
// lists them: "de-DE", "fr", "pt-BR") that has one. English where it comes first in the
// list, as "en" or "en-GB", and where no language of the list has a catalogue: every text
// is then shown in its English words, unchanged.
class LanguageChoice : public Catalogue {
public:
    explicit LanguageChoice(const std::vector<std::string>& preferred);

    // The chosen catalogue's name ("de", "pt_BR"); empty for English.
    std::string_view language() const;

    std::optional<std::string> translation(std::string_view english) const override;

private:
    std::optional<CompiledCatalogue> m_catalogue;
};

}  // namespace texts
