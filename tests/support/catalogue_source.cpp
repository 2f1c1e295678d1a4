#include "catalogue_source.h"

#include <QFile>
#include <QXmlStreamReader>

std::map<QString, QString> CatalogueTranslations(const QString& language)
{
    std::map<QString, QString> translations;
    QFile file(QStringLiteral(QUARN_TRANSLATIONS_DIR "/quarn_%1.ts").arg(language));
    if (!file.open(QIODevice::ReadOnly)) return translations;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        if (xml.name() == QLatin1String("translation")) translations[source] = xml.readElementText();
    }
    return translations;
}
