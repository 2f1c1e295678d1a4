#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "update_server_process.h"

// The local update server of the source tree, run by the tests' Python with `arguments`.
std::unique_ptr<UpdateServerProcess> StartUpdateServer(const std::vector<std::string>& arguments = {});

// The settings a front end under test is opened with: the update server it asks (an address
// where nothing listens, when the test wants no answer), the folder of simulated Quarns it
// looks in, and how many seconds it waits on a stalled download and a stalled write.
UpdaterSettings PeerSettings(const std::string& server, const std::string& simulatorDir,
                             unsigned stallSeconds = UpdaterSettings{}.stallSeconds,
                             unsigned writeStallSeconds = UpdaterSettings{}.writeStallSeconds);
