#pragma once

#include <string>
#include <string_view>

#include "core/message.h"

// Which redirects a download follows, the same on every HTTP layer: 301, 302, 303, 307
// and 308 with a Location, to any host, at most kMaxRedirects in a row; from https only
// to https. Any other response, a 3xx without a Location included, is the final one and
// is read by the download's rules as it stands.
inline constexpr int kMaxRedirects = 10;

enum class RedirectStep {
    Final,            // the response is the answer
    Follow,           // ask the Location instead
    RefusePlainHttp,  // an https download sent to an http address
    RefuseNotHttp,    // a Location whose scheme is neither http nor https
};

// `location` is the response's Location value as sent (relative or absolute); `overTls`
// tells whether the response came over https.
RedirectStep ClassifyResponse(unsigned status, std::string_view location, bool overTls);

// The texts a refused or endless redirect gives. `location` comes from the server and is
// shortened to keep the text readable.
texts::Message TooManyRedirectsText();
texts::Message RedirectToPlainHttpText(std::string_view location);
texts::Message RedirectNotHttpText(std::string_view location);
// A Location that cannot be read as an address against the one asked.
texts::Message RedirectUnreadableText(std::string_view location);
