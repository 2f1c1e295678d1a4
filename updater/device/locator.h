#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_bus.h"

// The first Quarn attached, in the bus's search order: the one the window offers, and the
// one written when no other is named.
std::optional<PresentQuarn> FindQuarn(DeviceBus& bus);

// True when a Quarn is attached that answers.
bool IsDevicePresent(DeviceBus& bus);

// The Quarn of `quarns` that `name` names: by its id, or else by its serial.
std::optional<PresentQuarn> QuarnNamed(const std::vector<PresentQuarn>& quarns, std::string_view name);

// The ids of `quarns`, in order, separated by ", ".
std::string QuarnIds(const std::vector<PresentQuarn>& quarns);
