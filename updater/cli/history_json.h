#pragma once

#include <QJsonObject>

#include "app/update_history.h"

// One entry of the update history as `quarn-update --history --json` prints it. Scripts
// read these fields: their names and their types (the size a whole number) stay.
// `finished` is false for a write whose writer recorded that it began and never how it
// ended.
QJsonObject HistoryJson(const HistoryEntry& entry, bool finished = true);
