#pragma once

#include "device/device_bus.h"
#include "app/device_write.h"
#include "app/sleep_inhibitor.h"

// The write on the update worker's own thread, with the computer kept awake meanwhile:
// the program's end ends the write, so the front end must hold its end back until the
// write is over.
class InProcessDeviceWrite : public DeviceWrite {
public:
    InProcessDeviceWrite(DeviceBus& bus, SleepInhibitor& sleepInhibitor) : m_bus(bus), m_sleepInhibitor(sleepInhibitor)
    {}

    void run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn) override;

private:
    DeviceBus& m_bus;
    SleepInhibitor& m_sleepInhibitor;
};
