#include "app/updater_workers.h"

#include <memory>

#include "device/locator.h"
#include "download/download_worker.h"
#include "app/device_write_in_process.h"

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
    if (m_quarnName.empty()) return IsDevicePresent(m_bus);
    return QuarnNamed(m_bus.presentQuarns(), m_quarnName).has_value();
}

texts::Message UpdaterWorkers::deviceAccessProblem()
{
    return m_bus.accessProblem();
}

bool UpdaterWorkers::startDownloadWorker()
{
    return m_threads.start([this] {
        m_write->prepare();
        std::unique_ptr<HttpLayer> http = m_makeHttpLayer(m_cancel);
        DownloadWorker(*http, m_server, m_notifier, m_update, *m_sha256,
                       {m_sha512.get(), m_pinnedDigest, m_signatureCheck ? &m_signature : nullptr});
    });
}

bool UpdaterWorkers::startUpdateWorker()
{
    // Held here, before the thread exists, and handed to it: the worker cannot open the
    // device before the hold is in force, and releases it only once it has ended.
    auto hold = std::make_shared<TerminationHold>(m_deferral);
    // The Quarn named is written by its id; one that is not there now is named as given,
    // and is found gone.
    DevicePath quarn;
    if (!m_quarnName.empty()) {
        const std::optional<PresentQuarn> named = QuarnNamed(m_bus.presentQuarns(), m_quarnName);
        quarn = named ? named->id : DevicePath(m_quarnName);
    }
    // The update goes to the write: this session holds it no longer.
    return m_threads.start([this, hold, update = m_update.handOver(), quarn]() mutable {
        m_write->run(m_notifier, std::move(update), quarn);
        hold.reset();
    });
}

void UpdaterWorkers::stop()
{
    m_cancel.store(true);
    m_threads.joinAll();
}
