#include "device/setupapi_search.h"

#include <cstring>

namespace {

// What a pipe's path adds to an interface path: a backslash and the pipe name.
constexpr std::size_t kPipeSuffixLength = 1 + (sizeof(kPipeName) - 1);

// Copies an interface path into the buffer; false, with nothing copied, when the pipe's
// suffix would not fit after it.
bool CopyInterfacePath(const std::string& interfacePath, char (&path)[kDevicePathSize])
{
    // The platform hands the path over as a C string, so it ends at its first NUL.
    const char* text = interfacePath.c_str();
    const std::size_t length = std::strlen(text);
    if (length + kPipeSuffixLength + 1 > kDevicePathSize) return false;
    std::memcpy(path, text, length + 1);
    return true;
}

}  // namespace

std::vector<std::string> OpeningInterfaces(InterfaceListing& listing, PathOpener& opener, std::size_t most,
                                           char (&path)[kDevicePathSize])
{
    std::vector<std::string> opening;
    for (std::size_t index = 0; opening.size() < most; ++index) {
        const EnumerateResult entry = listing.enumerate(index);
        if (entry == EnumerateResult::NoMoreItems) break;
        if (entry == EnumerateResult::Failed) continue;  // an unreadable entry hides none after it
        const std::optional<std::string> interfacePath = listing.path(index);
        if (!interfacePath || !CopyInterfacePath(*interfacePath, path)) continue;
        const DeviceHandle handle = opener.openPath(path);
        if (handle == kInvalidHandle) continue;
        opener.closePath(handle);
        opening.emplace_back(path);
    }
    return opening;
}

bool PipePath(const std::string& interfacePath, const char* pipeName, char (&path)[kDevicePathSize])
{
    if (pipeName == nullptr) return false;
    const std::size_t used = std::strlen(interfacePath.c_str());
    const std::size_t nameLength = std::strlen(pipeName);
    if (used + 1 + nameLength + 1 > kDevicePathSize) return false;
    std::memcpy(path, interfacePath.c_str(), used);
    path[used] = '\\';
    std::memcpy(path + used + 1, pipeName, nameLength + 1);
    return true;
}
