#include "front_end_peers.h"

std::unique_ptr<UpdateServerProcess> StartUpdateServer(const std::vector<std::string>& arguments)
{
    return std::make_unique<UpdateServerProcess>(QUARN_PYTHON, QUARN_UPDATE_SERVER_SCRIPT, arguments);
}

UpdaterSettings PeerSettings(const std::string& server, const std::string& simulatorDir, unsigned stallSeconds,
                             unsigned writeStallSeconds)
{
    UpdaterSettings settings;
    settings.updateServer = server;
    settings.simulatorDir = simulatorDir;
    settings.stallSeconds = stallSeconds;
    settings.writeStallSeconds = writeStallSeconds;
    return settings;
}
