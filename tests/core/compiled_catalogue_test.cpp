// The catalogues compiled into tables, as the front ends without Qt read them: found by
// the user's language, and by a text's identity, with the parts filled in as the Qt front
// ends fill them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/message_printing.h"
#include "core/compiled_catalogue.h"
#include "core/texts.h"

namespace {

TEST(CompiledCatalogue, IsChosenByTheLanguageAsTheQtCataloguesAre)
{
    struct Case {
        const char* language;
        const char* catalogue;  // nullptr: none, the texts stay English
    };
    const std::vector<Case> cases = {
        {"de", "de"},       {"de_DE", "de"},    {"pt_BR", "pt_BR"}, {"pt-BR", "pt_BR"}, {"pt_br", "pt_BR"},
        {"pt", "pt_BR"},    {"pt_PT", nullptr}, {"zh_CN", "zh_CN"}, {"zh-CN", "zh_CN"}, {"zh", "zh_CN"},
        {"zh_TW", nullptr}, {"ja", "ja"},       {"FR", "fr"},       {"es", "es"},       {"en", nullptr},
        {"sv", nullptr},    {"", nullptr},      {"fr-CA", "fr"},
    };
    for (const Case& c : cases) {
        const std::optional<texts::CompiledCatalogue> found = texts::CompiledCatalogue::ForLanguage(c.language);
        if (c.catalogue == nullptr) {
            EXPECT_FALSE(found.has_value()) << c.language << " found " << found->language();
        } else {
            ASSERT_TRUE(found.has_value()) << c.language;
            EXPECT_EQ(found->language(), c.catalogue) << c.language;
        }
    }
}

TEST(CompiledCatalogue, TranslatesTheCatalogueTextsAndNothingElse)
{
    const std::optional<texts::CompiledCatalogue> german = texts::CompiledCatalogue::ForLanguage("de");
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(texts::Message(texts::kDoneButton).in(*german), "Fertig!");
    EXPECT_EQ(texts::Message::Outside(std::string("Done!")).in(*german), "Done!");
    const std::optional<std::string> status = german->translation(texts::kHttpStatus);
    ASSERT_TRUE(status.has_value());
    ASSERT_NE(status->find("%1"), std::string::npos) << *status;
    std::string expected = *status;
    expected.replace(expected.find("%1"), 2, "503");
    EXPECT_EQ(texts::Message(texts::kHttpStatus, {std::string("503")}).in(*german), expected);
    EXPECT_EQ(german->translation("Not a text of the program"), std::nullopt);
    // The first and the last entry of the sorted table are found as well as the middle.
    EXPECT_TRUE(german->translation(texts::kHistoryEntry).has_value());
    EXPECT_TRUE(german->translation(texts::kUnexpectedArgument).has_value());
}

TEST(LanguageChoice, TakesTheFirstOfTheUsersLanguagesThatHasACatalogue)
{
    struct Case {
        std::vector<std::string> preferred;  // most preferred first, as a system lists them
        const char* catalogue;               // "": English
    };
    const std::vector<Case> cases = {
        {{"de-DE"}, "de"},
        {{"sv-SE", "fr-FR", "de-DE"}, "fr"},
        {{"pt-PT", "pt-BR"}, "pt_BR"},
        {{"zh-TW", "ja-JP"}, "ja"},
        {{"zh-CN"}, "zh_CN"},
        // English first means English, even with a catalogue further down the list.
        {{"en-US", "de-DE"}, ""},
        {{"EN", "fr"}, ""},
        {{"sv-SE", "en-GB", "es-ES"}, ""},
        {{"sv-SE", "fi-FI"}, ""},
        {{}, ""},
        {{"", "es-MX"}, "es"},
    };
    for (const Case& c : cases) {
        const texts::LanguageChoice choice(c.preferred);
        std::string list;
        for (const std::string& language : c.preferred) list += language + ",";
        EXPECT_EQ(choice.language(), c.catalogue) << list;
        // Shown through the choice, a text is the chosen catalogue's, or its English words.
        const std::optional<texts::CompiledCatalogue> catalogue = texts::CompiledCatalogue::ForLanguage(c.catalogue);
        EXPECT_EQ(texts::Message(texts::kAwaitingDevice).in(choice),
                  catalogue ? texts::Message(texts::kAwaitingDevice).in(*catalogue)
                            : std::string(texts::kAwaitingDevice.english))
            << list;
    }
}

}  // namespace
