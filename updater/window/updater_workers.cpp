#include "window/updater_workers.h"

#include <memory>

#include "core/update_buffer.h"
#include "device/locator.h"
#include "download/download_worker.h"
#include "window/device_write_in_process.h"

UpdaterWorkers::UpdaterWorkers(DeviceBus& bus, HttpLayerFactory makeHttpLayer, std::string server, Notifier& notifier,
                               std::unique_ptr<const Sha256> sha256, std::unique_ptr<SleepInhibitor> sleepInhibitor)
    : m_bus(bus), m_makeHttpLayer(std::move(makeHttpLayer)), m_server(std::move(server)), m_notifier(notifier),
      m_sha256(std::move(sha256)), m_sleepInhibitor(std::move(sleepInhibitor)),
      m_write(std::make_unique<InProcessDeviceWrite>(m_bus, *m_sleepInhibitor))
{}

UpdaterWorkers::~UpdaterWorkers()
{
    stop();
}

bool UpdaterWorkers::isDevicePresent()
{
    return IsDevicePresent(m_bus);
}

texts::Message UpdaterWorkers::deviceAccessProblem()
{
    return m_bus.accessProblem();
}

namespace {

// The download's notifier, which tells the device write the update's size once the download
// knows it (UpdateBuffer holds its block from the download's first progress on).
class SizeTellingNotifier : public Notifier {
public:
    SizeTellingNotifier(Notifier& window, DeviceWrite& write) : m_window(window), m_write(write) {}

    bool send(Notification notification, std::uint32_t value) override
    {
        if (!m_told && notification == Notification::DownloadProgress && UpdateBuffer.data != nullptr) {
            m_told = true;
            m_write.expect(UpdateBuffer.size);
        }
        return m_window.send(notification, value);
    }
    void showMessage(const texts::Message& text) override { m_window.showMessage(text); }

private:
    Notifier& m_window;
    DeviceWrite& m_write;
    bool m_told = false;
};

}  // namespace

bool UpdaterWorkers::startDownloadWorker()
{
    return m_threads.start([this] {
        m_write->prepare();
        SizeTellingNotifier notifier(m_notifier, *m_write);
        std::unique_ptr<HttpLayer> http = m_makeHttpLayer(m_cancel);
        DownloadWorker(*http, m_server, notifier, *m_sha256,
                       {m_sha512.get(), m_pinnedDigest, m_signatureCheck ? &m_signature : nullptr});
    });
}

bool UpdaterWorkers::startUpdateWorker()
{
    // Held here, before the thread exists, and handed to it: the worker cannot open the
    // device before the hold is in force, and releases it only once it has ended.
    auto hold = std::make_shared<TerminationHold>(m_deferral);
    return m_threads.start([this, hold]() mutable {
        m_write->run(m_notifier);
        hold.reset();
    });
}

void UpdaterWorkers::stop()
{
    m_cancel.store(true);
    m_threads.joinAll();
}
