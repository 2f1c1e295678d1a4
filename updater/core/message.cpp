#include "core/message.h"

#include "core/text_pattern.h"

namespace texts {

namespace {

// Fills `pattern` with the parts, each made by `shown` (English, or in a language).
template <typename Shown>
std::string Filled(std::string_view pattern, const std::vector<Message>& parts, Shown shown)
{
    std::vector<std::string> filled;
    filled.reserve(parts.size());
    for (const Message& part : parts) filled.push_back(shown(part));
    return Fill(pattern, std::vector<std::string_view>(filled.begin(), filled.end()));
}

}  // namespace

std::string Message::english() const
{
    if (m_text.empty()) return m_words;
    return Filled(m_text, m_parts, [](const Message& part) { return part.english(); });
}

std::string Message::in(const Catalogue& catalogue) const
{
    if (m_text.empty()) return m_words;
    const std::optional<std::string> translated = catalogue.translation(m_text);
    return Filled(translated ? std::string_view(*translated) : m_text, m_parts,
                  [&catalogue](const Message& part) { return part.in(catalogue); });
}

bool operator==(const Message& a, const Message& b)
{
    return a.m_text == b.m_text && a.m_words == b.m_words && a.m_parts == b.m_parts;
}

}  // namespace texts
