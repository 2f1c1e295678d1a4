#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "device/device_bus.h"
#include "device/setupapi_search.h"
#include "device/write_watchdog_win32.h"

// Reaches the Quarn through the Windows driver of its USB bulk pipe: the present device
// interfaces of the Quarn's class come from SetupAPI, and those whose path opens with
// CreateFileA are the Quarns, in SetupAPI's order (setupapi_search.h); a Quarn's id is its
// interface path, and opening it opens that path with "\PIPE00". The update is written
// with WriteFile. Handles are Windows handles.
//
// The pipe is opened only under the device's lock (one program writes one Quarn), held
// until the pipe is closed. A WriteFile that the driver has not completed within
// `writeStallTime` is cancelled and reported as Stalled. One thread writes at a time.
class SetupApiDeviceBus : public DeviceBus, private PathOpener {
public:
    explicit SetupApiDeviceBus(std::chrono::milliseconds writeStallTime);
    ~SetupApiDeviceBus() override;
    SetupApiDeviceBus(const SetupApiDeviceBus&) = delete;
    SetupApiDeviceBus& operator=(const SetupApiDeviceBus&) = delete;

    std::vector<PresentQuarn> presentQuarns(std::size_t most = kEvery) override;
    DeviceHandle open(const DevicePath& quarn) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;
    bool heldByAnotherProgram() const override { return m_heldElsewhere.load(); }

private:
    // Opens an interface path, or an interface path with a backslash and a pipe name.
    DeviceHandle openPath(const char* path) override;
    void closePath(DeviceHandle handle) override { close(handle); }

    // The window's thread and the update worker's both reach the bus, one at a time.
    std::mutex m_mutex;
    std::map<DeviceHandle, HANDLE> m_locks;  // each open pipe's device lock
    std::atomic<bool> m_heldElsewhere{false};
    WriteWatchdog m_watchdog;
};
