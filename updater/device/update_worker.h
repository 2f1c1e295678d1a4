#pragma once

#include <cstdint>
#include <functional>

#include "core/notifications.h"
#include "device_bus.h"

inline constexpr unsigned kWriteAttempts = 3000;
inline constexpr unsigned kRetryPauseMs = 5;

// One block written to the pipe: the count the first successful attempt reports, or 0
// when every attempt failed (or the device is gone, which ends the attempts at once).
// `ending`, when given, tells the caller why the attempts ended early (Gone or Stalled),
// and stays Written otherwise.
std::uint32_t WriteWithRetry(DeviceBus& bus, DeviceHandle handle, const std::uint8_t* block, std::uint32_t length,
                             WriteStatus* ending = nullptr);

// Writes `update` into the device: opens its pipe, writes the update's blocks with
// UpdateProgress percentages to `notifier` (a notifier that says the window is gone does
// not stop the write), then calls `release` (when given) and closes the pipe. The first
// block that fails ends the transfer. An update shorter than its header block leaves the
// device untouched.
UpdateResult TransferUpdate(DeviceBus& bus, Notifier& notifier, const std::uint8_t* update, std::uint32_t size,
                            const std::function<void()>& release = {});

// Writes the update held in UpdateBuffer into the device and reports to the window.
// Always ends by releasing UpdateBuffer, closing the pipe and sending UpdateComplete
// with the UpdateResult; the first block that fails ends the transfer. When the window
// is already gone at UpdateBegin the device is left untouched and only the buffer is
// released; when it goes later, the device is still written to the end.
void UpdateWorker(DeviceBus& bus, Notifier& notifier);
