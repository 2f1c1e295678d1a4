#include "save_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/texts.h"

namespace {

// As many links in a row as the kernel follows in one path (its own limit, 40).
constexpr int kMaxLinks = 40;

texts::Text KindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return texts::kSaveKindFolder;
    if (S_ISFIFO(mode)) return texts::kSaveKindFifo;
    if (S_ISSOCK(mode)) return texts::kSaveKindSocket;
    return texts::kSaveKindDevice;  // a character or block device: nothing else is left
}

texts::Message NotSaved(const std::string& path, texts::Message what, int error)
{
    return texts::Message(texts::kNotSavedAs, {path, std::move(what), std::strerror(error)});
}

// What the link at `link` leads to, as a path from the current folder.
bool ReadLink(const std::string& link, std::string& next)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string target(buffer.data(), static_cast<std::size_t>(length));
            // A relative link is read from the folder that holds it.
            next = target.front() == '/' || FolderOf(link) == "." ? target : FolderOf(link) + "/" + target;
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

texts::Message FindSaveTarget(const std::string& path, SaveTarget& target)
{
    std::string current = path;
    for (int links = 0;; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error != ENOENT) return NotSaved(path, texts::kSaveNameNotFollowed, error);
            // Nothing there yet: the update becomes a new file, in a folder that must exist.
            struct stat folder {};
            const bool found = ::stat(FolderOf(current).c_str(), &folder) == 0;
            if (!found || !S_ISDIR(folder.st_mode)) {
                const int folderError = found ? ENOTDIR : errno;
                if (current == path) return NotSaved(path, texts::kSaveNoFolder, folderError);
                return NotSaved(path, texts::Message(texts::kSaveLinkNoFolder, {current}), folderError);
            }
            target = SaveTarget{current, std::nullopt};
            return {};
        }
        if (S_ISLNK(info.st_mode)) {
            if (links == kMaxLinks) return NotSaved(path, texts::kSaveNameNotFollowed, ELOOP);
            std::string next;
            if (!ReadLink(current, next)) return NotSaved(path, texts::kSaveNameNotFollowed, errno);
            current = std::move(next);
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            if (current == path) return texts::Message(texts::kSaveTargetNotAFile, {path, KindOf(info.st_mode)});
            return texts::Message(texts::kSaveLinkTargetNotAFile, {path, current, KindOf(info.st_mode)});
        }
        target = SaveTarget{current, SaveTarget::Existing{static_cast<unsigned>(info.st_mode & 0777),
                                                          static_cast<unsigned>(info.st_uid),
                                                          static_cast<unsigned>(info.st_gid)}};
        return {};
    }
}
