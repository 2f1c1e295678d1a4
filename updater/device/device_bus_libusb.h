#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "device/device_bus.h"
#include "device/usb_ids.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

// Reaches real Quarns through libusb. On Linux no driver announces the device's interface
// class; a device is taken for a Quarn when its vendor and product pair is in the table,
// and the udev rule 70-quarn.rules lets the user at the console open it.
//
// Each identified device that opens is a Quarn whose id names where it is plugged in,
// "usb:<bus>-<port>[.<port>...]" (e.g. "usb:1-1.4"), so the id stays the same while the
// device stays in its socket (and across replugs into it); where it is, is its device
// node, and its serial is read from the device once per plugging-in, as the device spells
// it (in UTF-8) when that is one word shown as itself, else none. Opening a Quarn claims
// its first interface with a bulk OUT endpoint, and writes go to that endpoint, one bulk
// transfer each. The claim is what keeps a second program from writing the same Quarn:
// the kernel refuses it while the first holds it.
class UsbDeviceBus : public DeviceBus {
public:
    static constexpr std::chrono::milliseconds kDefaultWriteStall{60000};
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{5000};
    static constexpr char kPathPrefix[] = "usb:";

    // `table` is the result of reading the UsbIds setting; when it could not be read,
    // nothing is found and accessProblem() says why. A transfer that has moved nothing
    // after `transferTimeout` is submitted again, until the device has taken nothing for
    // `writeStall` in a row.
    explicit UsbDeviceBus(UsbIdTable table, std::chrono::milliseconds writeStall = kDefaultWriteStall,
                          std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);
    ~UsbDeviceBus() override;
    UsbDeviceBus(const UsbDeviceBus&) = delete;
    UsbDeviceBus& operator=(const UsbDeviceBus&) = delete;

    std::vector<PresentQuarn> presentQuarns(std::size_t most = kEvery) override;
    DeviceHandle open(const DevicePath& quarn) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;

    texts::Message accessProblem() const override;
    bool heldByAnotherProgram() const override;

private:
    // One identified device of a listing, with a reference held.
    struct ListedDevice {
        libusb_device* device = nullptr;
        std::string id;
    };
    struct OpenDevice {
        libusb_device_handle* handle = nullptr;
        int interfaceNumber = -1;
        std::uint8_t endpoint = 0;  // the bulk OUT endpoint
    };

    libusb_context* context();  // made on first use, and tried again while it fails
    std::vector<ListedDevice> identifiedDevices();
    static void release(std::vector<ListedDevice>& devices);
    // The serial of a device opened for a listing; read from the device once per plugging-in.
    std::string serialOf(libusb_device* device, libusb_device_handle* handle, const std::string& id);

    const UsbIdTable m_table;
    const std::chrono::milliseconds m_writeStall;
    const std::chrono::milliseconds m_transferTimeout;

    // The window's thread and the update worker's both reach the bus.
    mutable std::mutex m_mutex;
    libusb_context* m_context = nullptr;
    // Serials read, by id and device address: a device plugged in again is read again.
    std::map<std::pair<std::string, int>, std::string> m_serials;
    std::map<DeviceHandle, OpenDevice> m_open;
    DeviceHandle m_nextHandle = 1;
    texts::Message m_accessProblem;
    bool m_heldByAnotherProgram = false;
};
