#pragma once

#include <memory>
#include <utility>

#include "app/update_services.h"
#include "core/message.h"

// The window's services while the update module loads: no Quarn is found and nothing
// starts until the module's services arrive; a module that could not be loaded is said on
// the status line in place of the instruction, as a Quarn that cannot be opened is.
// Every member runs on the user-interface thread.
class PendingUpdateServices : public UpdaterServices {
public:
    void arrive(std::unique_ptr<UpdateServices> services) { m_services = std::move(services); }
    void fail(texts::Message problem) { m_problem = std::move(problem); }
    // Whether the services arrived or failed to.
    bool settled() const { return m_services != nullptr || !m_problem.empty(); }

    bool isDevicePresent() override { return m_services != nullptr && m_services->isDevicePresent(); }
    texts::Message deviceAccessProblem() override
    {
        return m_services != nullptr ? m_services->deviceAccessProblem() : m_problem;
    }
    bool startDownloadWorker() override { return m_services != nullptr && m_services->startDownloadWorker(); }
    bool startUpdateWorker() override { return m_services != nullptr && m_services->startUpdateWorker(); }

    // Stops the services' workers, if they arrived.
    void stop()
    {
        if (m_services != nullptr) m_services->stop();
    }

private:
    std::unique_ptr<UpdateServices> m_services;
    texts::Message m_problem;
};
