#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace texts {

// A text of the catalogue (texts.h): its English words, which are also its identity in
// every catalogue. Only QUARN_TEXT makes one, so that words from outside the program (a
// server's, a setting's, a system's) can never pass for a catalogue text.
struct Text {
    constexpr explicit Text(std::string_view words) : english(words) {}

    std::string_view english;

    constexpr operator std::string_view() const { return english; }
    constexpr const char* data() const { return english.data(); }
    constexpr std::size_t size() const { return english.size(); }
    friend constexpr bool operator==(Text a, std::string_view b) { return a.english == b; }
};

// Where a front end finds the catalogue texts in the user's language.
class Catalogue {
public:
    virtual ~Catalogue() = default;
    // The translation of the catalogue text whose English words are `english`, with its
    // %1, %2... as in the English; nothing when the text is to be shown in English.
    virtual std::optional<std::string> translation(std::string_view english) const = 0;
};

class Part;

// A text the user reads, as it was made: either a catalogue text with its parts (each a
// message of its own, filled in for %1, %2...), or words from outside the program, which
// are shown as they came in every language. It travels from where it is made to the front
// end that shows it, which translates the catalogue texts in it and nothing else.
class Message {
public:
    Message() = default;
    // A catalogue text with nothing to fill in.
    Message(Text text) : m_text(text.english) {}
    // A catalogue text whose %1, %2... stand for `parts`, in order.
    Message(Text pattern, std::initializer_list<Part> parts);
    // The same, with the parts already made as messages.
    Message(Text pattern, std::vector<Message> parts) : m_text(pattern.english), m_parts(std::move(parts)) {}
    // Words from outside the program (a server's, a setting's value, a path, a system's
    // reason, a number): never translated. Named, and never a conversion, so that a
    // sentence written in the program cannot reach the user without its catalogue entry.
    static Message Outside(std::string words)
    {
        Message message;
        message.m_words = std::move(words);
        return message;
    }

    // No text at all (no catalogue text, and no words or only empty ones).
    bool empty() const { return m_text.empty() && m_words.empty(); }
    // Whether this is the catalogue text `text` (whatever its parts).
    bool is(Text text) const { return !m_text.empty() && m_text == text.english; }
    // The catalogue text's English words; empty for words from outside.
    std::string_view catalogueText() const { return m_text; }
    const std::vector<Message>& parts() const { return m_parts; }

    // The text in English: the catalogue's words with the parts filled in.
    std::string english() const;
    // The text in the language of `catalogue`: every catalogue text in it translated (an
    // untranslated one in English), every part that is words as it came.
    std::string in(const Catalogue& catalogue) const;

    friend bool operator==(const Message& a, const Message& b);

private:
    std::string_view m_text;  // the catalogue text; empty for words
    std::string m_words;
    std::vector<Message> m_parts;
};

// What fills one %1, %2... of a catalogue pattern: a message, or words the program holds
// at run time (a number, a path, a server's words), which are words from outside. A
// literal is refused here too: a sentence written in the program is a catalogue text.
class Part {
public:
    Part(Message message) : m_message(std::move(message)) {}
    Part(Text text) : m_message(text) {}
    Part(std::string words) : m_message(Message::Outside(std::move(words))) {}
    Part(std::string_view words) : m_message(Message::Outside(std::string(words))) {}
    Part(const char*) = delete;

    const Message& message() const { return m_message; }

private:
    Message m_message;
};

inline Message::Message(Text pattern, std::initializer_list<Part> parts) : m_text(pattern.english)
{
    m_parts.reserve(parts.size());
    for (const Part& part : parts) m_parts.push_back(part.message());
}

}  // namespace texts
