#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "device/device_bus.h"
#include "device/write_watchdog_win32.h"

// Reaches the Quarn through the Windows driver of its USB bulk pipe: the present device
// interfaces of a class come from SetupAPI, an interface path (and that path with
// "\PIPE00") opens with CreateFileA, and the update is written with WriteFile.
// Handles are Windows handles; interface lists are SetupAPI device information lists.
//
// The pipe is opened only under the device's lock (one program writes one Quarn), held
// until the pipe is closed. A WriteFile that the driver has not completed within
// `writeStallTime` is cancelled and reported as Stalled. One thread writes at a time.
class SetupApiDeviceBus : public DeviceBus {
public:
    explicit SetupApiDeviceBus(std::chrono::milliseconds writeStallTime);
    ~SetupApiDeviceBus() override;
    SetupApiDeviceBus(const SetupApiDeviceBus&) = delete;
    SetupApiDeviceBus& operator=(const SetupApiDeviceBus&) = delete;

    InterfaceList listPresentInterfaces(const InterfaceClassGuid& cls) override;
    EnumerateResult enumerateInterface(InterfaceList list, std::size_t index) override;
    std::optional<std::string> interfacePath(InterfaceList list, std::size_t index) override;
    void destroyList(InterfaceList list) override;

    DeviceHandle open(const char* path) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;
    bool heldByAnotherProgram() const override { return m_heldElsewhere.load(); }

private:
    struct ListState;
    // The window's thread and the update worker's both reach the bus, one at a time.
    std::mutex m_mutex;
    std::map<InterfaceList, std::unique_ptr<ListState>> m_lists;
    std::map<DeviceHandle, HANDLE> m_locks;  // each open pipe's device lock
    std::atomic<bool> m_heldElsewhere{false};
    WriteWatchdog m_watchdog;
};
