#pragma once

#include <string_view>

// Whether `content` is a settings file in the format the Linux programs store their
// settings in (the toolkit's INI files): UTF-8 text without control characters but tab
// and line ends, whose every line is empty, a comment (";" or "#"), a [section], or
// key=value with a key; a line that ends in a backslash goes on in the next one.
//
// The toolkit's own reader passes over much that is none of these (of files of random
// bytes, about one in twenty reads as no error), and a file it reads only in part would
// leave the program on settings the user never chose.
bool IsSettingsFileFormat(std::string_view content);
