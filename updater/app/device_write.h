#pragma once

#include <cstdint>

#include "core/notifications.h"
#include "core/update_buffer.h"
#include "device/device_bus.h"

// Where the write of an update into a Quarn runs. Whatever runs it reports to the window
// exactly as the update worker does (UpdateBegin; UpdateProgress percentages;
// UpdateComplete with the UpdateResult) and lets go of the update it was handed once the
// Quarn has it (or could not take it).
class DeviceWrite {
public:
    virtual ~DeviceWrite() = default;

    // Called when an update begins (before its download), so that whatever runs the write
    // can make ready while the update is fetched. Optional.
    virtual void prepare() {}

    // Runs on the update worker's thread: writes `update` into the Quarn `quarn`, or, with
    // none named, into the first Quarn found. A window already gone at UpdateBegin leaves the
    // Quarn untouched.
    virtual void run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn) = 0;
};
