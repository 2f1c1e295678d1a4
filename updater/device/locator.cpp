#include "device/locator.h"

#include <cstring>
#include <optional>
#include <string>

char DevicePath[kDevicePathSize] = {};

namespace {

// What OpenDevicePipe appends to an interface path: a backslash and the pipe name.
constexpr std::size_t kPipeSuffixLength = 1 + (sizeof(kPipeName) - 1);

}  // namespace

DeviceHandle OpenDeviceInterface(DeviceBus& bus, InterfaceList list, std::size_t index, char (&path)[kDevicePathSize])
{
    const std::optional<std::string> interfacePath = bus.interfacePath(list, index);
    if (!interfacePath) return kInvalidHandle;

    // The platform hands the path over as a C string, so it ends at its first NUL.
    const char* text = interfacePath->c_str();
    const std::size_t length = std::strlen(text);

    // The pipe is opened through the same buffer with its suffix appended; an interface
    // whose path leaves no room for it could never be written to, so it is passed over
    // before anything is copied.
    if (length + kPipeSuffixLength + 1 > kDevicePathSize) return kInvalidHandle;

    std::memcpy(path, text, length + 1);
    return bus.open(path);
}

DeviceHandle FindDevice(DeviceBus& bus, const InterfaceClassGuid& cls, char (&path)[kDevicePathSize])
{
    const InterfaceList list = bus.listPresentInterfaces(cls);
    if (list == kInvalidList) return kInvalidHandle;

    DeviceHandle handle = kInvalidHandle;
    for (std::size_t index = 0;; ++index) {
        const EnumerateResult entry = bus.enumerateInterface(list, index);
        if (entry == EnumerateResult::NoMoreItems) break;
        if (entry == EnumerateResult::Failed) continue;  // an unreadable entry hides none after it
        handle = OpenDeviceInterface(bus, list, index, path);
        if (handle != kInvalidHandle) break;
    }
    bus.destroyList(list);
    return handle;
}

bool IsDevicePresent(DeviceBus& bus)
{
    const DeviceHandle handle = FindDevice(bus, DeviceInterfaceGuid, DevicePath);
    if (handle == kInvalidHandle) return false;
    bus.close(handle);
    return true;
}

DeviceHandle OpenDevicePipe(DeviceBus& bus, const char* pipeName)
{
    if (pipeName == nullptr) return kInvalidHandle;

    // The interface is only the way to the pipe's path; it is not kept open.
    const DeviceHandle device = FindDevice(bus, DeviceInterfaceGuid, DevicePath);
    if (device == kInvalidHandle) return kInvalidHandle;
    bus.close(device);

    // FindDevice has just written the whole path, so the suffix is appended exactly once.
    const std::size_t used = std::strlen(DevicePath);
    const std::size_t nameLength = std::strlen(pipeName);
    if (used + 1 + nameLength + 1 > kDevicePathSize) return kInvalidHandle;
    DevicePath[used] = '\\';
    std::memcpy(DevicePath + used + 1, pipeName, nameLength + 1);

    return bus.open(DevicePath);
}
