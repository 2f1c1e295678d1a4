#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/message.h"

// Checks what a 200 response's head says about its body before any of the body is taken:
// the update is the server's bytes as they are, so a body in any Content-Encoding other
// than identity (gzip from a compressing proxy, say) is not the update, nor is one in a
// Transfer-Encoding (chunked), which no server may send in answer to an HTTP/1.0 request
// and which would override the Content-Length; a head whose Content-Length is not a number
// of bytes (-5, 0x10, an empty value), or that announces two different ones, leaves the
// body's end unknown. Every header line counts (names in any letter case), not only the
// last of each name. `rawHeaders` is the raw header block (each line followed by one NUL).
// Returns the failure text for the user, or the empty text when the body may be taken.
texts::Message CheckBodyFraming(std::string_view rawHeaders);

// The body's length as the head's Content-Length lines announce it, read as
// CheckBodyFraming reads them: nullopt when there is none, or when they do not announce
// one readable length. A length too large to count is the largest count.
std::optional<std::uint64_t> AnnouncedContentLength(std::string_view rawHeaders);
