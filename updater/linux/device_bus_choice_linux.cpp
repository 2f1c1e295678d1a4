/*
 * Picks the device bus from the settings and hands its ownership to the caller; either kind gets
 * the same write stall limit.
 */
#include "linux/device_bus_choice_linux.h"

#include "device/device_bus_libusb.h"
#include "device/device_bus_sim.h"
#include "device/usb_ids.h"

std::unique_ptr<DeviceBus> MakeDeviceBus(const UpdaterSettings& settings)
{
    const std::chrono::seconds writeStall(settings.writeStallSeconds);
    if (settings.simulatorDir) {
        return std::make_unique<SimDeviceBus>(*settings.simulatorDir, SimDeviceBus::kDefaultTimeout, writeStall);
    }
    // The default table applies only when usbIds is unset.
    return std::make_unique<UsbDeviceBus>(ParseUsbIds(settings.usbIds.value_or(kDefaultUsbIds)), writeStall);
}
