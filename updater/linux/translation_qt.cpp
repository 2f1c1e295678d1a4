#include "linux/translation_qt.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

#include <optional>
#include <vector>

#include "core/text_pattern.h"
#include "core/texts.h"

namespace {

// The context lupdate gives the texts of texts.h, by their namespace.
constexpr char kContext[] = "texts";
constexpr char kCatalogueFolder[] = ":/i18n";
constexpr char kCatalogueName[] = "quarn";

QTranslator& Catalogue()
{
    static QTranslator translator;
    return translator;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The translation of a catalogue text, or nothing when the text is not one (or has no
// translation in the installed language).
std::optional<QString> Lookup(std::string_view english)
{
    if (Catalogue().isEmpty()) return std::nullopt;
    const std::string source(english);
    const QString translation = Catalogue().translate(kContext, source.c_str());
    if (translation.isEmpty()) return std::nullopt;
    return translation;
}

// The parts that filled `pattern` into `text`, by their number (parts[0] is %1), or
// nothing when `text` was not made from `pattern`.
std::optional<std::vector<QString>> PartsOf(std::string_view pattern, const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    const QString source = FromUtf8(pattern);
    QString expression = QStringLiteral("\\A");
    std::vector<int> order;
    qsizetype at = 0;
    for (auto it = placeholder.globalMatch(source); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        expression += QRegularExpression::escape(source.mid(at, match.capturedStart() - at));
        expression += QStringLiteral("(.*?)");
        order.push_back(match.captured(1).toInt());
        at = match.capturedEnd();
    }
    expression += QRegularExpression::escape(source.mid(at)) + QStringLiteral("\\z");
    const QRegularExpression whole(expression, QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = whole.match(text);
    if (!match.hasMatch()) return std::nullopt;
    std::vector<QString> parts(9);
    for (std::size_t i = 0; i < order.size(); ++i) parts[order[i] - 1] = match.captured(static_cast<int>(i) + 1);
    return parts;
}

}  // namespace

namespace quarn::translation {

QString Install()
{
    QTranslator& catalogue = Catalogue();
    if (!catalogue.isEmpty()) return catalogue.language();
    // English has no catalogue: a user whose first language is English gets English even
    // when a later language of the list has one.
    for (const QString& language : QLocale::system().uiLanguages()) {
        if (language == QLatin1String("C") || language.startsWith(QLatin1String("en"))) return {};
        if (catalogue.load(QLocale(language), QString::fromLatin1(kCatalogueName), QStringLiteral("_"),
                           QString::fromLatin1(kCatalogueFolder)))
            return catalogue.language();
    }
    return {};
}

QString Translated(std::string_view english)
{
    if (const std::optional<QString> exact = Lookup(english)) return *exact;
    const QString text = FromUtf8(english);
    if (Catalogue().isEmpty()) return text;
    for (const std::string_view pattern : texts::kPatterns) {
        std::optional<std::vector<QString>> parts = PartsOf(pattern, text);
        if (!parts) continue;
        const std::optional<QString> translated = Lookup(pattern);
        if (!translated) return text;
        // A part may be a catalogue text or pattern of its own (what a setting must hold);
        // it is shorter than the text, so this ends.
        std::vector<std::string> filled;
        for (const QString& part : *parts) filled.push_back(Translated(part.toStdString()).toStdString());
        const std::vector<std::string_view> views(filled.begin(), filled.end());
        return FromUtf8(texts::Fill(translated->toStdString(), views));
    }
    return text;
}

std::string TranslatedUtf8(std::string_view english)
{
    return Translated(english).toStdString();
}

QString OkButton()
{
    return Translated(texts::kOkButton);
}

}  // namespace quarn::translation
