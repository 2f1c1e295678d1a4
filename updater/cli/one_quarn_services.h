#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/dialog_controls.h"
#include "app/updater_workers.h"
#include "device/device_bus.h"

// quarn-update's single write never guesses which Quarn to write. Without --device, the
// Quarn attached when the write begins is named to the workers by its id, so that the
// writer writes that one and no other; with more than one attached the write is not
// started, and refused() says which were there. With --device, the write goes ahead as
// named. Either way attached() holds the Quarns seen as the write began, so that its
// texts can name the Quarn where several were attached.
class OneQuarnServices : public UpdaterServices {
public:
    OneQuarnServices(UpdaterServices& services, UpdaterWorkers& workers, DeviceBus& bus,
                     std::optional<std::string> device);

    bool isDevicePresent() override { return m_services.isDevicePresent(); }
    texts::Message deviceAccessProblem() override { return m_services.deviceAccessProblem(); }
    bool startDownloadWorker() override { return m_services.startDownloadWorker(); }
    bool startUpdateWorker() override;

    // Looks at the Quarns attached now: false when there are several and none was named.
    // Asked before the download too, so that nothing is downloaded for a run refused.
    bool oneNamedOrAlone();

    // Whether the last check found several Quarns without one named: nothing was started.
    bool refused() const { return m_refused; }
    const std::vector<PresentQuarn>& attached() const { return m_attached; }

private:
    UpdaterServices& m_services;
    UpdaterWorkers& m_workers;
    DeviceBus& m_bus;
    std::optional<std::string> m_device;
    std::vector<PresentQuarn> m_attached;
    bool m_refused = false;
};
