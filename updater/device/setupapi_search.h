#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/device_bus.h"

// How the Windows adapter (device_bus_win32) finds Quarns: through the present interfaces
// of the driver's interface class, in SetupAPI's index order, each interface's path fetched
// into a MAX_PATH buffer and opened, and the first that opens is the Quarn; its pipe is the
// interface's path with "\PIPE00". Kept apart from the Windows calls so that the search's
// order is tested on every build.

// The identifier of a device interface class, in the platform's in-memory layout
// (three little-endian fields, then eight bytes).
using InterfaceClassGuid = std::array<std::uint8_t, 16>;

// {8E120C45-4968-4188-BA19-9A82361C8FA8}: the Quarn's device interface class.
inline constexpr InterfaceClassGuid DeviceInterfaceGuid = {
    0x45, 0x0C, 0x12, 0x8E, 0x68, 0x49, 0x88, 0x41, 0xBA, 0x19, 0x9A, 0x82, 0x36, 0x1C, 0x8F, 0xA8,
};

inline constexpr std::size_t kDevicePathSize = 260;  // MAX_PATH, NUL included
inline constexpr char kPipeName[] = "PIPE00";

enum class EnumerateResult {
    Found,        // the interface at that index exists
    NoMoreItems,  // past the last interface
    Failed,       // that index could not be read; later ones may
};

// One listing of the present interfaces of the class (a SetupAPI device information list,
// destroyed with this object).
class InterfaceListing {
public:
    virtual ~InterfaceListing() = default;
    virtual EnumerateResult enumerate(std::size_t index) = 0;
    // The interface's path; nullopt when its detail record cannot be fetched.
    virtual std::optional<std::string> path(std::size_t index) = 0;
};

// Opens and closes what a path names (an interface, or a pipe).
class PathOpener {
public:
    virtual ~PathOpener() = default;
    virtual DeviceHandle openPath(const char* path) = 0;
    virtual void closePath(DeviceHandle handle) = 0;
};

// The interfaces of `listing` that open, in index order, at most `most`: an entry that
// cannot be read hides none after it, and a path that leaves no room in the MAX_PATH
// buffer for the pipe's suffix is passed over before anything is copied (it could never be
// written to). `path` holds the path of the interface last tried.
std::vector<std::string> OpeningInterfaces(InterfaceListing& listing, PathOpener& opener, std::size_t most,
                                           char (&path)[kDevicePathSize]);

// The path of the pipe `pipeName` of the interface `interfacePath` (the path, a backslash,
// the name), built in `path`; false when it does not fit.
bool PipePath(const std::string& interfacePath, const char* pipeName, char (&path)[kDevicePathSize]);
