#include "download/header_map.h"

#include "core/ascii_text.h"

void HeaderMap::store(std::string name, std::string value)
{
    m_entries.insert_or_assign(std::move(name), std::move(value));
}

const std::string& HeaderMap::value(const std::string& name) const
{
    static const std::string kEmpty;
    const auto found = m_entries.find(name);
    return found == m_entries.end() ? kEmpty : found->second;
}

std::vector<std::pair<std::string_view, std::string_view>> HeaderMap::entriesIgnoringCase(std::string_view name) const
{
    std::vector<std::pair<std::string_view, std::string_view>> found;
    for (const auto& [stored, value] : m_entries)
        if (EqualIgnoringAsciiCase(stored, name)) found.emplace_back(stored, value);
    return found;
}

std::vector<HeaderField> HeaderFields(std::string_view block)
{
    std::vector<HeaderField> fields;
    // Whether the line before was a field's, which a folded line continues.
    bool afterField = false;
    // The block's last character is its terminating NUL; a line is only taken when its
    // own NUL comes before that one.
    const std::size_t length = block.size();
    std::size_t position = 0;
    while (length > 0 && position < length - 1) {
        const std::size_t end = block.find('\0', position);
        if (end == std::string_view::npos || end >= length - 1) break;
        const std::string_view line = block.substr(position, end - position);
        position = end + 1;

        if (afterField && !line.empty() && kSpaceAndTab.find(line.front()) != std::string_view::npos) {
            const std::string_view more = TrimAscii(line, kAsciiWhiteSpace);
            std::string& value = fields.back().value;
            if (!more.empty()) {
                if (!value.empty()) value += ' ';
                value.append(more);
            }
            continue;
        }
        const std::size_t colon = line.find(':');
        afterField = colon != std::string_view::npos && colon != 0;
        if (!afterField) continue;
        fields.push_back({std::string(TrimAscii(line.substr(0, colon), kAsciiWhiteSpace)),
                          std::string(TrimAscii(line.substr(colon + 1), kAsciiWhiteSpace))});
    }
    return fields;
}

std::string FirstFieldValue(std::string_view block, std::string_view name)
{
    for (HeaderField& field : HeaderFields(block))
        if (EqualIgnoringAsciiCase(field.name, name)) return std::move(field.value);
    return {};
}

HeaderMap ParseRawHeaders(std::string_view block)
{
    HeaderMap map;
    for (HeaderField& field : HeaderFields(block)) map.store(std::move(field.name), std::move(field.value));
    return map;
}
