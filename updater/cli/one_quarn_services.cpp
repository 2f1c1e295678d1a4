#include "one_quarn_services.h"

OneQuarnServices::OneQuarnServices(UpdaterServices& services, UpdaterWorkers& workers, DeviceBus& bus,
                                   std::optional<std::string> device)
    : m_services(services), m_workers(workers), m_bus(bus), m_device(std::move(device))
{}

bool OneQuarnServices::oneNamedOrAlone()
{
    m_attached = m_bus.presentQuarns();
    if (m_device) return true;
    m_refused = m_attached.size() > 1;
    return !m_refused;
}

bool OneQuarnServices::startUpdateWorker()
{
    // A Quarn plugged in during the download is looked at again here: the one there now
    // is written, by its id, or none when there are several.
    if (!oneNamedOrAlone()) return false;
    if (!m_device && m_attached.size() == 1) m_workers.setQuarn(m_attached.front().id.text());
    return m_services.startUpdateWorker();
}
