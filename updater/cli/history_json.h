#pragma once

#include <QJsonObject>

#include "app/update_history.h"

// One entry of the update history as `quarn-update --history --json` prints it. Scripts
// read these fields: their names and their types (the size a whole number) stay.
QJsonObject HistoryJson(const HistoryEntry& entry);
