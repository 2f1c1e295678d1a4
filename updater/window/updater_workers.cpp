#include "window/updater_workers.h"

#include <memory>

#include "device/locator.h"
#include "device/update_worker.h"
#include "download/download_worker.h"

UpdaterWorkers::UpdaterWorkers(DeviceBus& bus, HttpLayerFactory makeHttpLayer, std::string server,
                               Notifier& notifier, std::unique_ptr<const Sha256> sha256,
                               std::unique_ptr<SleepInhibitor> sleepInhibitor)
    : bus_(bus), makeHttpLayer_(std::move(makeHttpLayer)), server_(std::move(server)), notifier_(notifier),
      sha256_(std::move(sha256)), sleepInhibitor_(std::move(sleepInhibitor))
{
}

UpdaterWorkers::~UpdaterWorkers() { stop(); }

bool UpdaterWorkers::isDevicePresent() { return IsDevicePresent(bus_); }

std::string UpdaterWorkers::deviceAccessProblem() { return bus_.accessProblem(); }

bool UpdaterWorkers::startDownloadWorker()
{
    return threads_.start([this] {
        std::unique_ptr<HttpLayer> http = makeHttpLayer_(cancel_);
        DownloadWorker(*http, server_, notifier_, *sha256_);
    });
}

bool UpdaterWorkers::startUpdateWorker()
{
    // Held here, before the thread exists, and handed to it: the worker cannot open the
    // device before the hold is in force, and releases it only once it has ended.
    auto hold = std::make_shared<TerminationHold>(deferral_);
    return threads_.start([this, hold]() mutable {
        {
            // From before the first notification until the worker has ended, on every path.
            SleepInhibition awake(*sleepInhibitor_);
            UpdateWorker(bus_, notifier_);
        }
        hold.reset();
    });
}

void UpdaterWorkers::stop()
{
    cancel_.store(true);
    threads_.joinAll();
}
