#pragma once

#include <QString>

#include <string>
#include <string_view>

// The user's language for the texts of texts.h, through Qt's translation catalogues built
// into the program. Texts stay English inside the program (the logic compares them, and
// quarn-update's JSON carries them); they are translated here, where they are shown.
namespace quarn::translation {

// Loads the catalogue of the first of the user's languages (QLocale::system().uiLanguages():
// LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that has one. Returns the catalogue's language
// ("de", "pt_BR"...), or an empty text when the texts stay English. Call it once, before
// the first text is shown.
QString Install();

// `english` in the installed language: a catalogue text itself, or a text that texts::Fill
// made from a catalogue pattern, with the same parts (a part that is itself made of the
// catalogue is translated too). Any other text (a server's own words) is returned as it is.
QString Translated(std::string_view english);
std::string TranslatedUtf8(std::string_view english);

// The label of a message box's button, which Qt would otherwise leave in English.
QString OkButton();

}  // namespace quarn::translation
