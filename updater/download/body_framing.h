#pragma once

#include <string>
#include <string_view>

// Checks what a 200 response's head says about its body before any of the body is taken:
// the update is the server's bytes as they are, so a body in any Content-Encoding other
// than identity (gzip from a compressing proxy, say) is not the update, and a head that
// announces two different Content-Length values leaves the body's end unknown. Every
// header line counts (names in any letter case), not only the last of each name.
// `rawHeaders` is the raw header block (each line followed by one NUL). Returns the
// failure text for the user, or the empty text when the body may be taken.
std::string CheckBodyFraming(std::string_view rawHeaders);
