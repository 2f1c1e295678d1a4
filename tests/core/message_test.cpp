// A user text as the program makes it: its English and its rendering in a language, where
// only the catalogue's own texts are translated and words from outside stay as they came,
// even when they read like a catalogue text.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "../support/message_printing.h"
#include "core/message.h"
#include "core/texts.h"

using namespace std::string_literals;

namespace {

// A catalogue of a few German translations, as a front end's catalogue answers.
class GermanCatalogue : public texts::Catalogue {
public:
    std::optional<std::string> translation(std::string_view english) const override
    {
        const auto found = kTranslations.find(std::string(english));
        if (found == kTranslations.end()) return std::nullopt;
        return found->second;
    }

private:
    inline static const std::map<std::string, std::string> kTranslations = {
        {std::string(texts::kDoneButton), "Fertig!"},
        {std::string(texts::kDeviceReady), "Quarn verbunden!"},
        {std::string(texts::kHttpStatus), "HTTP-Statuscode %1"},
        {std::string(texts::kNotHttp), "Die Antwort des Update-Servers ist kein HTTP: %1."},
        {std::string(texts::kSettingWrong), "Die Einstellung %1 ist \xe2\x80\x9e%2\xe2\x80\x9c, muss aber %3 sein."},
        {std::string(texts::kMustBeSeconds), "eine ganze Zahl von Sekunden von 1 bis %1"},
        {std::string(texts::kNoDeviceFound), "kein Quarn innerhalb von %1 s gefunden. %2"},
    };
};

struct Case {
    const char* what;
    texts::Message message;
    std::string english;
    std::string german;
};

TEST(Message, OnlyTheCataloguesOwnTextsAreTranslated)
{
    using texts::Message;
    const std::vector<Case> cases = {
        {"a catalogue text", texts::kDoneButton, "Done!", "Fertig!"},
        {"a server's words that read as a catalogue text", Message::Outside(std::string("Done!")), "Done!", "Done!"},
        {"a pattern with its number", Message(texts::kHttpStatus, {"503"s}), "HTTP Status Code 503",
         "HTTP-Statuscode 503"},
        {"a server's words that read as a filled pattern", Message::Outside(std::string("HTTP Status Code 503")),
         "HTTP Status Code 503", "HTTP Status Code 503"},
        {"the server's words inside a translated frame", Message(texts::kNotHttp, {"Done!"s}),
         "The answer from the update server is not HTTP: Done!.",
         "Die Antwort des Update-Servers ist kein HTTP: Done!."},
        {"a library's reason that reads as a pattern", Message(texts::kNotHttp, {"HTTP Status Code %1"s}),
         "The answer from the update server is not HTTP: HTTP Status Code %1.",
         "Die Antwort des Update-Servers ist kein HTTP: HTTP Status Code %1."},
        {"a catalogue part inside a catalogue pattern",
         Message(texts::kSettingWrong,
                 {"QUARN_STALL_SECONDS"s, "1e9"s, Message(texts::kMustBeSeconds, {std::to_string(3599)})}),
         "The setting QUARN_STALL_SECONDS is \"1e9\", but it must be a whole number of seconds from 1 to 3599.",
         "Die Einstellung QUARN_STALL_SECONDS ist \xe2\x80\x9e"
         "1e9\xe2\x80\x9c, muss aber eine ganze Zahl von Sekunden von 1 bis 3599 sein."},
        {"a catalogue text as a part", Message(texts::kNoDeviceFound, {"5"s, texts::kDeviceReady}),
         "no Quarn found within 5 s. Quarn connected!", "kein Quarn innerhalb von 5 s gefunden. Quarn verbunden!"},
        {"a pattern the catalogue lacks", Message(texts::kEndedEarly, {"1"s, "2"s}),
         "The download ended early: 1 of 2 bytes arrived.", "The download ended early: 1 of 2 bytes arrived."},
        {"words with bytes that are not UTF-8", Message::Outside(std::string("caf\xe9")), "caf\xe9", "caf\xe9"},
    };
    const GermanCatalogue german;
    for (const Case& c : cases) {
        EXPECT_EQ(c.message.english(), c.english) << c.what;
        EXPECT_EQ(c.message.in(german), c.german) << c.what;
    }
}

// A sentence written in the program reaches the user only as a catalogue text: no literal,
// and no string, becomes a message or a pattern's part without being named outside words.
static_assert(!std::is_convertible_v<const char*, texts::Message>);
static_assert(!std::is_convertible_v<std::string, texts::Message>);
static_assert(!std::is_convertible_v<std::string_view, texts::Message>);
static_assert(!std::is_convertible_v<const char*, texts::Part>);
static_assert(std::is_convertible_v<texts::Text, texts::Message>);

TEST(Message, KnowsWhichCatalogueTextItIs)
{
    const texts::Message made(texts::kHttpStatus, {"503"s});
    EXPECT_TRUE(made.is(texts::kHttpStatus));
    EXPECT_FALSE(made.is(texts::kDoneButton));
    // Words are never a catalogue text, whatever they read.
    EXPECT_FALSE(texts::Message::Outside(std::string("Quarn connected!")).is(texts::kDeviceReady));
    EXPECT_TRUE(texts::Message(texts::kDeviceReady).is(texts::kDeviceReady));
    EXPECT_TRUE(texts::Message().empty());
    EXPECT_TRUE(texts::Message::Outside(std::string()).empty());
    EXPECT_FALSE(texts::Message(texts::kDeviceReady).empty());
    // Two messages are equal when they are the same text with the same parts.
    EXPECT_EQ(made, texts::Message(texts::kHttpStatus, {"503"s}));
    EXPECT_NE(made, texts::Message(texts::kHttpStatus, {"404"s}));
    EXPECT_NE(texts::Message(texts::kDeviceReady), texts::Message::Outside(std::string("Quarn connected!")));
}

// The history keeps the window's text of a write in English; read back, it is the
// catalogue text again, and anything else stays words.
TEST(Message, AKeptOutcomeTextIsTheCatalogueTextAgain)
{
    for (const UpdateResult result : {UpdateResult::Success, UpdateResult::DeviceGone, UpdateResult::WriterEnded}) {
        const texts::Text text = texts::UpdateFailureText(result);
        EXPECT_TRUE(texts::UpdateOutcomeText(text.english).is(text)) << text.english;
    }
    EXPECT_TRUE(texts::UpdateOutcomeText("Update failed.").is(texts::kUpdateFailed));
    const texts::Message other = texts::UpdateOutcomeText("Quarn connected!");
    EXPECT_TRUE(other.catalogueText().empty());
    EXPECT_EQ(other.english(), "Quarn connected!");
}

}  // namespace
