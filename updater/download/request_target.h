#pragma once

#include <string>
#include <string_view>

#include "download/http_layer.h"

inline constexpr char kUpdatePath[] = "/device/update";
inline constexpr char kQueryPairFormat[] = "?%s=%s";

// One query name or value in the canonical form of the HTTP layer.
std::string CanonicalizeQueryComponent(HttpLayer& http, const std::string& text);

// Appends `format` to `target` with its two "%s" fields filled by `name` and `value`, in
// that order ("%%" stands for a percent sign). The format is ours; the name and value are
// copied as they are and never read as a format, so no text can change what is built.
// Throws std::invalid_argument for a format with any other field or another count of "%s".
std::string AppendQueryPair(std::string target, std::string_view format, std::string_view name, std::string_view value);

// "/device/update?version=2.0", built from its canonicalised parts.
std::string BuildRequestTarget(HttpLayer& http);
