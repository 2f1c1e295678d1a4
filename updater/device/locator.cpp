#include "device/locator.h"

#include <string>

std::optional<PresentQuarn> FindQuarn(DeviceBus& bus)
{
    std::vector<PresentQuarn> first = bus.presentQuarns(1);
    if (first.empty()) return std::nullopt;
    return std::move(first.front());
}

bool IsDevicePresent(DeviceBus& bus)
{
    return FindQuarn(bus).has_value();
}

std::optional<PresentQuarn> QuarnNamed(const std::vector<PresentQuarn>& quarns, std::string_view name)
{
    if (name.empty()) return std::nullopt;
    for (const PresentQuarn& quarn : quarns) {
        if (quarn.id.text() == name) return quarn;
    }
    // An id wins over a serial that happens to read the same.
    for (const PresentQuarn& quarn : quarns) {
        if (!quarn.serial.empty() && quarn.serial == name) return quarn;
    }
    return std::nullopt;
}

std::string QuarnIds(const std::vector<PresentQuarn>& quarns)
{
    std::string ids;
    for (const PresentQuarn& quarn : quarns) {
        if (!ids.empty()) ids += ", ";
        ids += quarn.id.text();
    }
    return ids;
}
