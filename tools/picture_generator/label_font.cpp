#include "label_font.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
QString& Family()
{
    static QString family;
    return family;
}
}  // namespace

bool LoadLabelFont(const QString& fontFile, QString* error)
{
    const int id = QFontDatabase::addApplicationFont(fontFile);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        *error = QStringLiteral("cannot load the label font from %1").arg(fontFile);
        return false;
    }
    Family() = families.first();
    return true;
}

QFont LabelFont(int pixelSize)
{
    QFont font(Family());
    font.setPixelSize(pixelSize);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}
