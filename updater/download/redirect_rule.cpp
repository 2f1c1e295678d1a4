#include "download/redirect_rule.h"

#include <algorithm>
#include <cctype>

#include "core/ascii_text.h"
#include "core/texts.h"
#include "download/shown_value.h"

namespace {

// An address is quoted at more length than other header values: its host and the start
// of its path are what a person needs to see.
constexpr std::size_t kShownLocation = 200;

// The white space a Location value may carry at either end.
constexpr std::string_view kLocationWhiteSpace = " \t\r\n";

// The scheme of an absolute URL in lower case, or empty for a relative reference
// ("/path", "//host/path", "path").
std::string SchemeOf(std::string_view reference)
{
    const auto colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string_view scheme = reference.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme.front()))) return {};
    const bool schemeCharacters = std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
    if (!schemeCharacters) return {};  // a colon inside a path, not a scheme
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string Shown(std::string_view location)
{
    return ShownHeaderValue(TrimAscii(location, kLocationWhiteSpace), kShownLocation);
}

}  // namespace

RedirectStep ClassifyResponse(unsigned status, std::string_view location, bool overTls)
{
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    location = TrimAscii(location, kLocationWhiteSpace);
    if (!redirect || location.empty()) return RedirectStep::Final;
    const std::string scheme = SchemeOf(location);
    if (!scheme.empty() && scheme != "http" && scheme != "https") return RedirectStep::RefuseNotHttp;
    if (overTls && scheme == "http") return RedirectStep::RefusePlainHttp;
    return RedirectStep::Follow;
}

texts::Message TooManyRedirectsText()
{
    return texts::Message(texts::kTooManyRedirects, {std::to_string(kMaxRedirects)});
}

texts::Message RedirectToPlainHttpText(std::string_view location)
{
    return texts::Message(texts::kRedirectToPlainHttp, {Shown(location)});
}

texts::Message RedirectNotHttpText(std::string_view location)
{
    return texts::Message(texts::kRedirectNotHttp, {Shown(location)});
}

texts::Message RedirectUnreadableText(std::string_view location)
{
    return texts::Message(texts::kRedirectUnreadable, {Shown(location)});
}
