#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message.h"

// Whether a 200 answer is an update at all, from its head alone, before any of its body
// is taken. An answer is refused when
//  - a Content-Type names a textual media type: text/* (a captive portal's login page, an
//    error page), a structured-syntax type (+xml, +json), or one of the application types
//    that are text (json, xml, javascript...); the type is read as a media type: letter
//    case, white space and parameters (; charset=utf-8) do not matter;
//  - a Content-Range does not cover the whole body: bytes 0 to N-1 of N, where N is the
//    announced length; a Content-Range that cannot be read counts as not whole.
// A missing Content-Type and every other type (application/octet-stream, or anything not
// textual) are accepted: the maker's server may send any of them.
// `rawHeaders` is the raw header block (each line followed by one NUL); `announcedLength`
// the body's length, when the head gives one (without one, no range is judged here: the
// download fails for the missing length). Returns the failure text for the user, naming
// what arrived; empty when the answer may be the update.
texts::Message UpdateAnswerProblem(std::string_view rawHeaders, std::optional<std::uint64_t> announcedLength);

// Whether a Content-Type value names a textual media type, as above.
bool IsTextualMediaType(std::string_view contentType);
