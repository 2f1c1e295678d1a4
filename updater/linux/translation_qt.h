#pragma once

#include <QString>

#include <string>

#include "core/message.h"

// The user's language for the texts of texts.h, through Qt's translation catalogues built
// into the program. A text reaches a front end as a texts::Message, which says which
// catalogue text it is and what fills its parts; it is translated here, where it is shown,
// by that identity. Words from outside the program in it stay as they came.
namespace quarn::translation {

// Loads the catalogue of the first of the user's languages (MessageLanguages: LC_ALL,
// LC_MESSAGES and LANG, and LANGUAGE unless the locale is C or POSIX) that has one, unless
// English comes first. Returns the catalogue's language ("de", "pt_BR"...), or an empty
// text when the texts stay English. Call it once, before the first text is shown.
QString Install();

// `message` in the installed language.
QString InLanguage(const texts::Message& message);
std::string InLanguageUtf8(const texts::Message& message);

// The label of a message box's button, which Qt would otherwise leave in English.
QString OkButton();

}  // namespace quarn::translation
