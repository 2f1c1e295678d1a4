#include "core/compiled_catalogue.h"

#include <algorithm>

namespace texts {

namespace {

// "de-DE" and "de_de" as "de_DE": the catalogues' own spelling.
std::string CatalogueSpelling(std::string_view language)
{
    std::string name(language);
    std::replace(name.begin(), name.end(), '-', '_');
    const std::size_t underscore = name.find('_');
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i < underscore && c >= 'A' && c <= 'Z') name[i] = static_cast<char>(c - 'A' + 'a');
        if (underscore != std::string::npos && i > underscore && c >= 'a' && c <= 'z')
            name[i] = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

std::string_view LanguagePart(std::string_view name)
{
    return name.substr(0, name.find('_'));
}

}  // namespace

std::optional<CompiledCatalogue> CompiledCatalogue::ForLanguage(std::string_view language)
{
    const std::string wanted = CatalogueSpelling(language);
    if (wanted.empty()) return std::nullopt;
    const compiled::Language* const begin = compiled::kLanguages;
    const compiled::Language* const end = compiled::kLanguages + compiled::kLanguageCount;
    for (const compiled::Language* it = begin; it != end; ++it)
        if (wanted == it->name) return CompiledCatalogue(*it);
    // A catalogue for the language alone serves each of its countries ("de" for "de_AT").
    const std::string_view part = LanguagePart(wanted);
    for (const compiled::Language* it = begin; it != end; ++it)
        if (part == it->name) return CompiledCatalogue(*it);
    // A language named alone ("pt", "zh") takes the catalogue made for one of its countries;
    // another country ("pt_PT", "zh_TW") has none, as with the Qt catalogues.
    if (part.size() != wanted.size()) return std::nullopt;
    for (const compiled::Language* it = begin; it != end; ++it)
        if (LanguagePart(it->name) == wanted) return CompiledCatalogue(*it);
    return std::nullopt;
}

std::optional<std::string> CompiledCatalogue::translation(std::string_view english) const
{
    const compiled::Entry* const begin = m_language->entries;
    const compiled::Entry* const end = begin + m_language->count;
    const compiled::Entry* const found =
        std::lower_bound(begin, end, english, [](const compiled::Entry& entry, std::string_view wanted) {
            return std::string_view(entry.english) < wanted;
        });
    if (found == end || std::string_view(found->english) != english) return std::nullopt;
    return std::string(found->translation);
}

LanguageChoice::LanguageChoice(const std::vector<std::string>& preferred)
{
    for (const std::string& language : preferred) {
        if (LanguagePart(CatalogueSpelling(language)) == "en") return;
        m_catalogue = CompiledCatalogue::ForLanguage(language);
        if (m_catalogue) return;
    }
}

std::string_view LanguageChoice::language() const
{
    return m_catalogue ? m_catalogue->language() : std::string_view();
}

std::optional<std::string> LanguageChoice::translation(std::string_view english) const
{
    return m_catalogue ? m_catalogue->translation(english) : std::nullopt;
}

}  // namespace texts
