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
    return texts::Message(texts::kNotSavedAs, {path, std::move(what), texts::Message::Outside(std::strerror(error))});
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

// Whether the link `link` (its lstat `info`) may be followed by this user under the
// kernel's rule for links in shared folders (fs.protected_symlinks): in a folder that
// anyone may write and whose sticky bit is set (/tmp), only a link of this user's own or of
// the folder's owner is followed, whoever this user is. A link that another user planted
// there would otherwise lead the save to a file of this user's that they chose, or make
// one where they chose. Applied here whatever the system's setting is: the links are
// followed here, so the kernel's check never sees them.
bool MayFollowLink(const std::string& link, const struct stat& info)
{
    if (info.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & kShared) != kShared) return true;
    return folder.st_uid == info.st_uid;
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
            // The kernel's own refusal, in its own words.
            if (!MayFollowLink(current, info)) return NotSaved(path, texts::kSaveNameNotFollowed, EACCES);
            std::string next;
            if (!ReadLink(current, next)) return NotSaved(path, texts::kSaveNameNotFollowed, errno);
            current = std::move(next);
            continue;
        }
        if (!S_ISREG(info.st_mode)) {
            if (current == path) return texts::Message(texts::kSaveTargetNotAFile, {path, KindOf(info.st_mode)});
            return texts::Message(texts::kSaveLinkTargetNotAFile, {path, current, KindOf(info.st_mode)});
        }
        // Another user's file lends the update nothing: its mode could leave the update
        // writable by them, and its owner (which root could give) make it theirs.
        if (info.st_uid != ::geteuid()) {
            target = SaveTarget{current, std::nullopt};
            return {};
        }
        target = SaveTarget{current,
                            SaveTarget::Kept{static_cast<unsigned>(info.st_mode & 0777),
                                             static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_gid)}};
        return {};
    }
}
