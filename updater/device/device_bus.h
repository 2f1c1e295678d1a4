#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/message.h"

// The identifier of a device interface class, in the platform's in-memory layout
// (three little-endian fields, then eight bytes).
using InterfaceClassGuid = std::array<std::uint8_t, 16>;

// A platform handle to an opened interface or pipe; kInvalidHandle stands for none.
using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidHandle = -1;

// A platform list of present device interfaces; kInvalidList when none could be had.
using InterfaceList = std::intptr_t;
inline constexpr InterfaceList kInvalidList = -1;

enum class EnumerateResult {
    Found,        // the interface at that index exists
    NoMoreItems,  // past the last interface
    Failed,       // that index could not be read; later ones may
};

enum class WriteStatus {
    Written,  // the write went through; `count` bytes were taken
    Failed,   // this attempt failed; a later one may succeed
    Gone,     // the device is gone: no attempt can succeed
    Stalled,  // the device took nothing for the write stall time in a row: give up
};

struct WriteOutcome {
    WriteStatus status = WriteStatus::Failed;
    std::uint32_t count = 0;
};

// What the device access needs of the platform: the present interfaces of a class in
// index order with an end mark, each interface's path, and open, write, close, sleep.
class DeviceBus {
public:
    virtual ~DeviceBus() = default;

    virtual InterfaceList listPresentInterfaces(const InterfaceClassGuid& cls) = 0;
    virtual EnumerateResult enumerateInterface(InterfaceList list, std::size_t index) = 0;
    // The interface's path; nullopt when its detail record cannot be fetched.
    virtual std::optional<std::string> interfacePath(InterfaceList list, std::size_t index) = 0;
    virtual void destroyList(InterfaceList list) = 0;

    // Opens an interface path, or an interface path with a backslash and a pipe name.
    virtual DeviceHandle open(const char* path) = 0;
    virtual WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) = 0;
    virtual void close(DeviceHandle handle) = 0;
    virtual void sleep(unsigned milliseconds) = 0;

    // Why the last open failed when the cause is that this user lacks the rights;
    // empty otherwise. Lets the window say how to fix it instead of waiting.
    virtual texts::Message accessProblem() const { return {}; }

    // True when the last open failed because another program holds the device (one
    // program writes one Quarn at a time).
    virtual bool heldByAnotherProgram() const { return false; }
};
