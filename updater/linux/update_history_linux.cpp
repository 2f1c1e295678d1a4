/*
 * Keeps the update history as a text file in the user's state folder. Appending and reading each
 * work out the path anew from the environment, so they meet in the same file while XDG_STATE_HOME
 * and HOME stay as they are. Failed system calls come back as a HistoryProblem holding the
 * history's path and the system's reason.
 */
#include "linux/update_history_linux.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr char kFolderName[] = "quarn-updater";
constexpr char kFileName[] = "history";

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // A user without an entry gives 0 with found still null. pw_dir points into buffer, so it is
    // copied out on return.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::string StateFolder()
{
    // As the XDG base directory rules have it: a relative XDG_STATE_HOME is ignored.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/') return state;
    return HomeFolder() + "/.local/state";
}

// Makes `folder` and whatever is missing above it, each for this user alone.
bool MakeFolders(const std::string& folder, int& error)
{
    // The search starts at 1 to pass over the root's slash. For /home/a/.local this makes /home,
    // /home/a and, once no slash is left, the whole path.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string prefix = folder.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

std::string UpdateHistoryPath()
{
    return StateFolder() + "/" + kFolderName + "/" + kFileName;
}

HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry)
{
    const std::string path = UpdateHistoryPath();
    const std::string folder = path.substr(0, path.rfind('/'));
    int error = 0;
    if (!MakeFolders(folder, error)) return {path, std::strerror(error)};
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return {path, std::strerror(errno)};
    const std::string line = FormatHistoryLine(entry);
    const ssize_t written = write(fd, line.data(), line.size());
    // Saved before close, which may set errno itself.
    error = errno;
    close(fd);
    if (written != static_cast<ssize_t>(line.size())) return {path, written < 0 ? std::strerror(error) : "short write"};
    return {};
}

std::vector<std::string> ReadUpdateHistory(HistoryProblem& problem)
{
    problem = {};
    const std::string path = UpdateHistoryPath();
    std::vector<std::string> lines;
    std::ifstream file(path);
    if (!file) {
        if (errno != ENOENT) problem = {path, std::strerror(errno)};
        return lines;
    }
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) lines.push_back(line);
    // Reaching the end sets only eofbit and failbit, so bad means a read error.
    if (file.bad()) problem = {path, std::strerror(errno)};
    return lines;
}
