#include "download/update_answer.h"

#include <algorithm>
#include <vector>

#include "core/ascii_text.h"
#include "core/texts.h"
#include "download/header_map.h"
#include "download/shown_value.h"

namespace {

// The application types whose content is text, beyond the +xml and +json families.
constexpr std::string_view kTextualApplicationTypes[] = {
    "json", "xml",    "javascript", "ecmascript", "x-javascript", "x-ecmascript", "xml-dtd", "x-www-form-urlencoded",
    "yaml", "x-yaml",
};
// The structured-syntax suffixes of types whose content is text (RFC 6839, RFC 9512).
constexpr std::string_view kTextualSuffixes[] = {"+xml", "+json", "+yaml"};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() > suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// "type/subtype" of a Content-Type value, in lower case, without its parameters.
std::string MediaTypeEssence(std::string_view contentType)
{
    const std::string_view essence = TrimAscii(contentType.substr(0, contentType.find(';')), kAsciiWhiteSpace);
    const auto slash = essence.find('/');
    if (slash == std::string_view::npos) return Lower(essence);
    return Lower(TrimAscii(essence.substr(0, slash), kAsciiWhiteSpace)) + "/" +
           Lower(TrimAscii(essence.substr(slash + 1), kAsciiWhiteSpace));
}

std::optional<std::uint64_t> Count(std::string_view digits)
{
    if (digits.empty() || digits.size() > 19) return std::nullopt;  // 19 digits always fit
    std::uint64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

enum class RangeCover {
    Whole,
    Part,
    Unreadable
};

// A Content-Range value against a body of `length` bytes: "bytes FIRST-LAST/COMPLETE"
// (COMPLETE may be "*", unknown) or "bytes */COMPLETE".
RangeCover CoverOf(std::string_view value, std::uint64_t length)
{
    value = TrimAscii(value, kAsciiWhiteSpace);
    const auto space = value.find_first_of(kSpaceAndTab);
    if (space == std::string_view::npos || !EqualIgnoringAsciiCase(value.substr(0, space), "bytes"))
        return RangeCover::Unreadable;
    const std::string_view range = TrimAscii(value.substr(space), kAsciiWhiteSpace);
    const auto slash = range.find('/');
    if (slash == std::string_view::npos) return RangeCover::Unreadable;
    const std::string_view span = range.substr(0, slash);
    const std::string_view completeText = range.substr(slash + 1);
    const std::optional<std::uint64_t> complete = Count(completeText);
    if (!complete && completeText != "*") return RangeCover::Unreadable;

    if (span == "*") {
        if (!complete) return RangeCover::Unreadable;
        return *complete == 0 && length == 0 ? RangeCover::Whole : RangeCover::Part;
    }
    const auto dash = span.find('-');
    if (dash == std::string_view::npos) return RangeCover::Unreadable;
    const std::optional<std::uint64_t> first = Count(span.substr(0, dash));
    const std::optional<std::uint64_t> last = Count(span.substr(dash + 1));
    if (!first || !last || *last < *first || (complete && *last >= *complete)) return RangeCover::Unreadable;
    const bool whole = complete && *first == 0 && *complete == length && *last + 1 == length;
    return whole ? RangeCover::Whole : RangeCover::Part;
}

}  // namespace

bool IsTextualMediaType(std::string_view contentType)
{
    const std::string essence = MediaTypeEssence(contentType);
    const auto slash = essence.find('/');
    const std::string_view type = std::string_view(essence).substr(0, slash);
    const std::string_view subtype =
        slash == std::string::npos ? std::string_view() : std::string_view(essence).substr(slash + 1);
    if (type == "text") return true;
    if (std::any_of(std::begin(kTextualSuffixes), std::end(kTextualSuffixes),
                    [&](std::string_view suffix) { return EndsWith(subtype, suffix); }))
        return true;
    return type == "application" && std::find(std::begin(kTextualApplicationTypes), std::end(kTextualApplicationTypes),
                                              subtype) != std::end(kTextualApplicationTypes);
}

texts::Message UpdateAnswerProblem(std::string_view rawHeaders, std::optional<std::uint64_t> announcedLength)
{
    const std::vector<HeaderField> fields = HeaderFields(rawHeaders);
    for (const HeaderField& field : fields)
        if (EqualIgnoringAsciiCase(field.name, "Content-Type") && IsTextualMediaType(field.value))
            return texts::Message(texts::kTextAnswer, {ShownHeaderValue(MediaTypeEssence(field.value))});

    if (!announcedLength) return {};
    for (const HeaderField& field : fields) {
        if (!EqualIgnoringAsciiCase(field.name, "Content-Range")) continue;
        switch (CoverOf(field.value, *announcedLength)) {
        case RangeCover::Whole: break;
        case RangeCover::Part: return texts::Message(texts::kPartialAnswer, {ShownHeaderValue(field.value)});
        case RangeCover::Unreadable: return texts::Message(texts::kUnreadableRange, {ShownHeaderValue(field.value)});
        }
    }
    return {};
}
