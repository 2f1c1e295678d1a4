#include "app/device_write_in_process.h"

#include <utility>

#include "device/update_worker.h"

void InProcessDeviceWrite::run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn)
{
    // From before the first notification until the worker has ended, on every path.
    SleepInhibition awake(m_sleepInhibitor);
    UpdateWorker(m_bus, notifier, std::move(update), quarn);
}
