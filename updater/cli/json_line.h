#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdio>
#include <string_view>

// `text` as a JSON string's value. Bytes that are not UTF-8 (a server's text, a path or a
// device's serial may hold any) become U+FFFD, one for each byte that starts no valid
// sequence, so that every line stays valid JSON and a script can tell how many there were.
QString JsonText(std::string_view text);

// `object` as one compact line on `out`, flushed at once: a script reads each event as it
// happens. The fields come in the order of their names.
void PrintJsonLine(std::FILE* out, const QJsonObject& object);
