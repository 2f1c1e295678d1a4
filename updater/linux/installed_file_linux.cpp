#include "linux/installed_file_linux.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

std::string InstalledFilePath(const char* relative, const std::string& built, int accessMode)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed = (self.parent_path() / relative).lexically_normal();
    if (!error && access(installed.c_str(), accessMode) == 0) return installed;
    if (!built.empty() && access(built.c_str(), accessMode) == 0) return built;
    return installed;
}
