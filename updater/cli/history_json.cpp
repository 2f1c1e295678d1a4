#include "history_json.h"

#include "json_line.h"

QJsonObject HistoryJson(const HistoryEntry& entry, bool finished)
{
    return QJsonObject{
        {"event", "history"},
        {"time", JsonText(entry.time)},
        {"result", JsonText(entry.result)},
        {"text", JsonText(entry.text)},
        {"quarn", JsonText(entry.quarn)},
        {"serial", JsonText(entry.serial)},
        // A whole number, exact at any size an update can have.
        {"size", static_cast<qint64>(entry.size)},
        {"sha256", JsonText(entry.sha256)},
        {"source", JsonText(entry.source)},
        {"from", JsonText(entry.from)},
        {"front_end", entry.frontEndPresent ? "present" : "gone"},
        {"signature", JsonText(entry.signature)},
        // false: the writer recorded that the write began and never how it ended.
        {"finished", finished},
    };
}
