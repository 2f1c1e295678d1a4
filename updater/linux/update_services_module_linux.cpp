// The update module: what only an update needs (the download and its checks through libcurl
// and OpenSSL, the device bus, the writer and logind's sleep inhibitor), loaded by the window
// once it is on the screen. It exports one function; everything else stays inside.
#include "app/update_services.h"
#include "linux/updater_wiring_linux.h"

namespace {

class LinuxUpdateServices final : public UpdateServices {
public:
    explicit LinuxUpdateServices(const UpdateServicesContext& context)
        : m_wiring(WireLinuxWorkers(context.settings, context.notifier, context.deferral))
    {
        if (context.historyProblem) m_wiring.write->setHistoryProblemHandler(context.historyProblem);
    }

    bool isDevicePresent() override { return m_wiring.workers->isDevicePresent(); }
    texts::Message deviceAccessProblem() override { return m_wiring.workers->deviceAccessProblem(); }
    bool startDownloadWorker() override { return m_wiring.workers->startDownloadWorker(); }
    bool startUpdateWorker() override { return m_wiring.workers->startUpdateWorker(); }
    void stop() override { m_wiring.workers->stop(); }

private:
    LinuxUpdaterWorkers m_wiring;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) UpdateServices* quarn_make_update_services(
    const UpdateServicesContext& context)
{
    // No exception may leave the module: the window reports a null as a part it cannot use.
    try {
        return new LinuxUpdateServices(context);
    } catch (...) {
        return nullptr;
    }
}

