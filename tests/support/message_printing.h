#pragma once

#include <ostream>

#include "core/message.h"

// A message in a test's failure output: its English, and which catalogue text it is.
namespace texts {
inline void PrintTo(const Message& message, std::ostream* out)
{
    *out << '"' << message.english() << '"';
    if (!message.catalogueText().empty()) *out << " (catalogue text \"" << message.catalogueText() << "\")";
}
}  // namespace texts
