#pragma once

#include "core/notifications.h"

// Where the write of the held update into the Quarn runs. Whatever runs it reports to the
// window exactly as the update worker does (UpdateBegin; UpdateProgress percentages;
// UpdateComplete with the UpdateResult) and leaves UpdateBuffer empty.
class DeviceWrite {
public:
    virtual ~DeviceWrite() = default;

    // Called when an update begins (before its download), so that whatever runs the write
    // can make ready while the update is fetched. Optional.
    virtual void prepare() {}

    // Runs on the update worker's thread. A window already gone at UpdateBegin leaves the
    // Quarn untouched.
    virtual void run(Notifier& notifier) = 0;
};
