/*
 * Finds the update module and turns it into an UpdateServices object: the module is opened, its
 * maker function looked up by name and called with the context. The first step that fails ends the
 * load, leaving `services` null and the reason in `problem`.
 */
#include "linux/update_services_loader_linux.h"

#include <dlfcn.h>
#include <unistd.h>

#include "linux/installed_file_linux.h"

namespace {

constexpr char kInstalledRelativePath[] = "../libexec/quarn-updater/update-services.so";

}  // namespace

std::string UpdateServicesModulePath()
{
    return InstalledFilePath(kInstalledRelativePath, QUARN_UPDATE_SERVICES_BUILD_PATH, R_OK);
}

LoadedUpdateServices LoadUpdateServices(const std::string& path, const UpdateServicesContext& context)
{
    LoadedUpdateServices loaded;
    // Never closed: its libraries (libcurl, OpenSSL) leave exit handlers behind, and the
    // services' code must outlive every object it made.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        loaded.problem = dlerror();
        return loaded;
    }
    auto make = reinterpret_cast<MakeUpdateServices>(dlsym(module, kMakeUpdateServicesName));
    if (make == nullptr) {
        loaded.problem = path + ": " + kMakeUpdateServicesName + " not found";
        return loaded;
    }
    // The module's maker turns its own exceptions into null, so a null here is how a failed wiring
    // shows.
    loaded.services.reset(make(context));
    if (loaded.services == nullptr) loaded.problem = path + ": the updater's services could not be made";
    return loaded;
}
