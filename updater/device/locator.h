#pragma once

#include <cstddef>

#include "device_bus.h"

// {8E120C45-4968-4188-BA19-9A82361C8FA8}: the Quarn's device interface class.
inline constexpr InterfaceClassGuid DeviceInterfaceGuid = {
    0x45, 0x0C, 0x12, 0x8E, 0x68, 0x49, 0x88, 0x41, 0xBA, 0x19, 0x9A, 0x82, 0x36, 0x1C, 0x8F, 0xA8,
};

inline constexpr std::size_t kDevicePathSize = 260;  // MAX_PATH, NUL included
inline constexpr char kPipeName[] = "PIPE00";

// The process-wide narrow path buffer: the path of the interface last tried, and after
// OpenDevicePipe that path with a backslash and the pipe name.
extern char DevicePath[kDevicePathSize];

// Opens the interface at `index` of `list`; copies its path into `path` first.
DeviceHandle OpenDeviceInterface(DeviceBus& bus, InterfaceList list, std::size_t index, char (&path)[kDevicePathSize]);

// The first present interface of the class that opens, or kInvalidHandle.
DeviceHandle FindDevice(DeviceBus& bus, const InterfaceClassGuid& cls, char (&path)[kDevicePathSize]);

// True when a Quarn interface could be opened; the handle is closed again.
bool IsDevicePresent(DeviceBus& bus);

// Finds the device and opens its pipe `pipeName` (interface path, a backslash, the name).
DeviceHandle OpenDevicePipe(DeviceBus& bus, const char* pipeName);
