#include "linux/update_history_linux.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "linux/unique_descriptor_linux.h"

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

// The history's folder, opened when it can be trusted: it is a folder itself (not a link
// to one), it belongs to this user, and no one else may write to it, so that no other
// user can have put the history there, or can replace it. -1 and `reason` otherwise.
int OpenTrustedFolder(const std::string& folder, std::string& reason)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    char why[128] = "";
    if (fstat(fd, &info) != 0) {
        std::snprintf(why, sizeof why, "%s", std::strerror(errno));
    } else if (info.st_uid != geteuid()) {
        std::snprintf(why, sizeof why, "its folder belongs to another user (uid %u)",
                      static_cast<unsigned>(info.st_uid));
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        std::snprintf(why, sizeof why, "its folder may be written by other users (mode %04o)",
                      static_cast<unsigned>(info.st_mode & 07777));
    }
    if (why[0] != '\0') {
        close(fd);
        reason = why;
        return -1;
    }
    return fd;
}

// Why what stands in the history's place is not used, by what it is.
std::string NotAFile(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFDIR: return "it is a folder, not a file";
    case S_IFIFO: return "it is a named pipe (FIFO), not a file";
    case S_IFSOCK: return "it is a socket, not a file";
    case S_IFCHR:
    case S_IFBLK: return "it is a device, not a file";
    default: return "it is not a regular file";
    }
}

// The file itself, opened in the trusted folder without following a link and without
// waiting for a reader or writer, and kept only when it is a regular file.
int OpenHistoryFile(int folder, int flags, std::string& reason)
{
    const int fd = openat(folder, kFileName, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = errno == ELOOP    ? "it is a symbolic link, not a file"
                 : errno == EISDIR ? NotAFile(S_IFDIR)
                                   : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = NotAFile(info.st_mode);
        close(fd);
        return -1;
    }
    return fd;
}

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

}  // namespace

std::string UpdateHistoryPath()
{
    return StateFolder() + "/" + kFolderName + "/" + kFileName;
}

HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry)
{
    const std::string path = UpdateHistoryPath();
    const std::string folder = FolderOf(path);
    int error = 0;
    if (!MakeFolders(folder, error)) return {path, std::strerror(error)};
    std::string reason;
    const UniqueDescriptor trusted(OpenTrustedFolder(folder, reason));
    if (trusted.get() < 0) return {path, reason};
    const UniqueDescriptor file(OpenHistoryFile(trusted.get(), O_RDWR | O_APPEND | O_CREAT, reason));
    if (file.get() < 0) return {path, reason};

    // A line left without its end (a disk that filled up in the middle of one) is ended
    // first, so that this record is never glued to it.
    std::string line;
    struct stat info {};
    char last = '\n';
    if (fstat(file.get(), &info) == 0 && info.st_size > 0 && pread(file.get(), &last, 1, info.st_size - 1) == 1 &&
        last != '\n')
        line = "\n";
    line += FormatHistoryLine(entry);
    // A disk that fills up midway takes part of the record and then refuses the rest: the
    // rest is asked for again, so that the reason told is the disk's own ("No space left on
    // device"), the same for this record and the next, and so said only once.
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t written = write(file.get(), line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return {path, std::strerror(errno)};
        if (written == 0) return {path, "short write"};
        done += static_cast<std::size_t>(written);
    }
    return {};
}

HistoryProblem AppendToUpdateHistoryWithin(const HistoryEntry& entry, std::chrono::milliseconds within)
{
    // On a thread of its own, which a file system that never answers may keep for good:
    // the caller goes on without it.
    auto done = std::make_shared<std::promise<HistoryProblem>>();
    std::future<HistoryProblem> problem = done->get_future();
    std::thread([done, entry] { done->set_value(AppendToUpdateHistory(entry)); }).detach();
    if (problem.wait_for(within) == std::future_status::ready) return problem.get();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(within).count();
    return {UpdateHistoryPath(), "it gave no answer within " + std::to_string(seconds) + " s"};
}

std::vector<std::string> ReadUpdateHistory(HistoryProblem& problem)
{
    problem = {};
    const std::string path = UpdateHistoryPath();
    std::vector<std::string> lines;
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) return lines;
    std::string reason;
    const UniqueDescriptor trusted(OpenTrustedFolder(FolderOf(path), reason));
    if (trusted.get() < 0) {
        problem = {path, reason};
        return lines;
    }
    const UniqueDescriptor file(OpenHistoryFile(trusted.get(), O_RDONLY, reason));
    if (file.get() < 0) {
        problem = {path, reason};
        return lines;
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(file.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = {path, std::strerror(errno)};
            return {};
        }
        if (got == 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
    }
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}
