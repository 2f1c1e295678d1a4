#pragma once

#include <QString>

#include <map>

// The translations of one catalogue of the source tree (quarn_LANGUAGE.ts) as its translator
// wrote them, each English text to its translation: independent of the compiled catalogue
// the program loads. Empty when the catalogue cannot be read.
std::map<QString, QString> CatalogueTranslations(const QString& language);
