#pragma once

#include <memory>

#include "device/device_bus.h"
#include "app/settings.h"

// The device bus that the settings ask for: the simulated Quarns in the simulator folder
// when one is set, the USB bus (Quarns identified by the UsbIds table) otherwise.
// Shared by the window and quarn-update, so that both reach the same devices.
std::unique_ptr<DeviceBus> MakeDeviceBus(const UpdaterSettings& settings);
