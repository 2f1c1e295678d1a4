#include "window/updater_workers.h"

#include <memory>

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

std::string UpdaterWorkers::deviceAccessProblem()
{
    return m_bus.accessProblem();
}

bool UpdaterWorkers::startDownloadWorker()
{
    return m_threads.start([this] {
        m_write->prepare();
        std::unique_ptr<HttpLayer> http = m_makeHttpLayer(m_cancel);
        DownloadWorker(*http, m_server, m_notifier, *m_sha256,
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
