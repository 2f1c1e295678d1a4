#pragma once

#include <string>
#include <vector>

#include "core/message.h"

// The settings a command reads, as flags: each command checks only these, so that a
// setting it never uses (the simulator's folder for a save) cannot stop it.
enum SettingUse : unsigned {
    kUsesServer = 1u << 0,        // UpdateServer, and how long a download may stall
    kUsesDeviceSearch = 1u << 1,  // SimulatorDir, UsbIds
    kUsesWrite = 1u << 2,         // WriteStallSeconds
    kUsesKey = 1u << 3,           // UpdateKey
    kUsesEverything = kUsesServer | kUsesDeviceSearch | kUsesWrite | kUsesKey,
};

// Checks the settings in `uses`, from the environment and from the stored settings (Qt's
// file for the settings home), before anything is contacted; the settings file itself is
// checked whatever is used. Each problem is a text for the user; none when every setting
// can be used.
std::vector<texts::Message> CheckUpdaterSettings(unsigned uses = kUsesEverything);
