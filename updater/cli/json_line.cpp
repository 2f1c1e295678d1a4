#include "json_line.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <string>

#include "core/utf8_text.h"

QString JsonText(std::string_view text)
{
    const std::string valid = ReadAsUtf8(text, [](std::string_view run) {
        std::string replaced;
        for (std::size_t i = 0; i < run.size(); ++i) replaced += "\xEF\xBF\xBD";  // U+FFFD
        return replaced;
    });
    // A byte order mark at the start belongs to the text as it came: QString::fromUtf8 would
    // drop it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(valid.data(), static_cast<qsizetype>(valid.size())));
}

void PrintJsonLine(std::FILE* out, const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fprintf(out, "%s\n", line.constData());
    std::fflush(out);
}
