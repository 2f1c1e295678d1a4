#include "json_line.h"

#include <QJsonDocument>

#include <string>

#include "core/utf8_text.h"

QString JsonText(std::string_view text)
{
    const std::string valid = ReadAsUtf8(text, [](std::string_view run) {
        std::string replaced;
        for (std::size_t i = 0; i < run.size(); ++i) replaced += "\xEF\xBF\xBD";  // U+FFFD
        return replaced;
    });
    return QString::fromUtf8(valid.data(), static_cast<qsizetype>(valid.size()));
}

void PrintJsonLine(std::FILE* out, const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fprintf(out, "%s\n", line.constData());
    std::fflush(out);
}
