#pragma once

#include <cstdint>
#include <functional>

#include "core/notifications.h"
#include "core/update_buffer.h"
#include "device_bus.h"

inline constexpr unsigned kWriteAttempts = 3000;
inline constexpr unsigned kRetryPauseMs = 5;

// One block written to the pipe: the count the first successful attempt reports, or 0
// when every attempt failed (or the device is gone, which ends the attempts at once).
// `ending`, when given, tells the caller why the attempts ended early (Gone or Stalled),
// and stays Written otherwise.
std::uint32_t WriteWithRetry(DeviceBus& bus, DeviceHandle handle, const std::uint8_t* block, std::uint32_t length,
                             WriteStatus* ending = nullptr);

// Writes `update` into the Quarn `quarn`: opens it, writes the update's blocks with
// UpdateProgress percentages to `notifier` (a notifier that says the window is gone does
// not stop the write), then calls `release` (when given) and closes the Quarn. A block
// the Quarn takes in part is finished with its rest; the first block that fails ends the
// transfer. An update shorter than its header block leaves the device untouched.
UpdateResult TransferUpdate(DeviceBus& bus, Notifier& notifier, const DevicePath& quarn, const std::uint8_t* update,
                            std::uint32_t size, const std::function<void()>& release = {});

// Writes `update` into the Quarn `quarn`, or with none named into the first Quarn found
// (FindQuarn: the one the window offered), and reports to the window.
// Always ends by letting go of the update, closing the Quarn and sending UpdateComplete
// with the UpdateResult; the first block that fails ends the transfer. When the window
// is already gone at UpdateBegin the device is left untouched and only the update is
// let go; when it goes later, the device is still written to the end.
void UpdateWorker(DeviceBus& bus, Notifier& notifier, UpdateBuffer update, const DevicePath& quarn = {});
