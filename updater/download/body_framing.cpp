#include "download/body_framing.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "core/ascii_text.h"
#include "core/texts.h"
#include "download/header_map.h"
#include "download/shown_value.h"

namespace {

// The comma-separated items of a field's value, trimmed, empty ones left out.
std::vector<std::string_view> ItemsOf(std::string_view value)
{
    std::vector<std::string_view> items;
    while (!value.empty()) {
        const auto comma = value.find(',');
        const std::string_view item = TrimAscii(value.substr(0, comma), kAsciiWhiteSpace);
        if (!item.empty()) items.push_back(item);
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
    }
    return items;
}

// The decimal number `text` spells, saturated at the largest count; nullopt for anything
// but digits (a sign, a hexadecimal prefix, a space inside).
std::optional<std::uint64_t> DecimalCount(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // A length too large to count is still a length: the worker refuses it as such.
        number = number > (kLargest - digit) / 10 ? kLargest : number * 10 + digit;
    }
    return number;
}

// What the Content-Length lines of a head say.
struct Lengths {
    std::vector<std::string_view> items;  // every item of every line, in order
    std::string_view unreadable;          // the first line's value that is not a length
    bool anyUnreadable = false;
};

// The items are views into `fields`, which must outlive the result.
Lengths ReadLengths(const std::vector<HeaderField>& fields)
{
    Lengths lengths;
    for (const HeaderField& field : fields) {
        if (!EqualIgnoringAsciiCase(field.name, "Content-Length")) continue;
        const std::vector<std::string_view> items = ItemsOf(field.value);
        const bool readable = !items.empty() && std::all_of(items.begin(), items.end(), [](std::string_view item) {
            return DecimalCount(item).has_value();
        });
        if (!readable && !lengths.anyUnreadable) {
            lengths.anyUnreadable = true;
            lengths.unreadable = field.value;
        }
        lengths.items.insert(lengths.items.end(), items.begin(), items.end());
    }
    return lengths;
}

texts::Message EncodedText(std::string_view coding)
{
    return texts::Message(texts::kEncoded, {ShownHeaderValue(coding)});
}

texts::Message TransferCodedText(std::string_view coding)
{
    return texts::Message(texts::kTransferCoded, {ShownHeaderValue(coding)});
}

texts::Message TwoLengthsText(std::string_view first, std::string_view second)
{
    return texts::Message(texts::kTwoLengths, {ShownHeaderValue(first), ShownHeaderValue(second)});
}

texts::Message UnreadableLengthText(std::string_view value)
{
    return texts::Message(texts::kUnreadableLength, {ShownHeaderValue(value)});
}

}  // namespace

texts::Message CheckBodyFraming(std::string_view rawHeaders)
{
    const std::vector<HeaderField> fields = HeaderFields(rawHeaders);
    for (const HeaderField& field : fields) {
        if (!EqualIgnoringAsciiCase(field.name, "Content-Encoding")) continue;
        for (const std::string_view coding : ItemsOf(field.value))
            if (!EqualIgnoringAsciiCase(coding, "identity")) return EncodedText(coding);
    }
    // The request is HTTP/1.0, to which a server may send no transfer coding: a body in
    // chunks would override its Content-Length, and a broken one would end it anywhere.
    for (const HeaderField& field : fields) {
        if (!EqualIgnoringAsciiCase(field.name, "Transfer-Encoding")) continue;
        for (const std::string_view coding : ItemsOf(field.value))
            if (!EqualIgnoringAsciiCase(coding, "identity")) return TransferCodedText(field.value);
    }

    const Lengths lengths = ReadLengths(fields);
    if (lengths.anyUnreadable) return UnreadableLengthText(lengths.unreadable);
    // The same length repeated (as a proxy may fold it) is still one length.
    for (const std::string_view length : lengths.items)
        if (DecimalCount(length) != DecimalCount(lengths.items.front()))
            return TwoLengthsText(lengths.items.front(), length);
    return {};
}

std::optional<std::uint64_t> AnnouncedContentLength(std::string_view rawHeaders)
{
    const std::vector<HeaderField> fields = HeaderFields(rawHeaders);
    const Lengths lengths = ReadLengths(fields);
    if (lengths.anyUnreadable || lengths.items.empty()) return std::nullopt;
    const std::optional<std::uint64_t> first = DecimalCount(lengths.items.front());
    for (const std::string_view length : lengths.items)
        if (DecimalCount(length) != first) return std::nullopt;
    return first;
}
