#pragma once

#include <string>
#include <vector>

#include "device/device_bus.h"

// A Quarn as quarn-update's texts name it where several are attached: its id, and its
// serial where it has one ("usb:1-1.3, serial A1042"), in the user's language; the id and
// the serial are the device's words, as they came.
std::string QuarnName(const PresentQuarn& quarn);

// The Quarns attached, each named so and set apart: "quarn-1; quarn-2, serial B7".
std::string QuarnNames(const std::vector<PresentQuarn>& quarns);
