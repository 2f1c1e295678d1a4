#include "linux/translation_qt.h"

#include <QLocale>
#include <QTranslator>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/texts.h"
#include "linux/message_languages.h"

namespace {

// The context lupdate gives the texts of texts.h, by their namespace.
constexpr char kContext[] = "texts";
constexpr char kCatalogueFolder[] = ":/i18n";
constexpr char kCatalogueName[] = "quarn";

QTranslator& Translator()
{
    static QTranslator translator;
    return translator;
}

// The installed Qt catalogue, asked by a text's identity: its English words in the
// context "texts", as lupdate filed it.
class QtCatalogue : public texts::Catalogue {
public:
    std::optional<std::string> translation(std::string_view english) const override
    {
        const std::string source(english);
        const QString translated = Translator().translate(kContext, source.c_str());
        if (translated.isEmpty()) return std::nullopt;
        return translated.toStdString();
    }
};

}  // namespace

namespace quarn::translation {

QString Install()
{
    QTranslator& catalogue = Translator();
    if (!catalogue.isEmpty()) return catalogue.language();
    // English has no catalogue: a user whose first language is English gets English even
    // when a later language of the list has one.
    for (const std::string& language : MessageLanguages(&std::getenv)) {
        if (language.starts_with("en") || language == "C" || language == "POSIX") return {};
        if (catalogue.load(QLocale(QString::fromStdString(language)), QString::fromLatin1(kCatalogueName),
                           QStringLiteral("_"), QString::fromLatin1(kCatalogueFolder)))
            return catalogue.language();
    }
    return {};
}

QString InLanguage(const texts::Message& message)
{
    return QString::fromStdString(InLanguageUtf8(message));
}

std::string InLanguageUtf8(const texts::Message& message)
{
    if (Translator().isEmpty()) return message.english();
    return message.in(QtCatalogue());
}

QString OkButton()
{
    return InLanguage(texts::kOkButton);
}

}  // namespace quarn::translation
