#include "staged_file.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "core/texts.h"

namespace {

texts::Message Failed(const std::string& path, texts::Text what)
{
    return texts::Message(texts::kNotSavedAs, {path, what, texts::Message::Outside(std::strerror(errno))});
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;  // a write that takes nothing, with no error of its own
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The bytes of `from`, from its start, copied into `to` inside the kernel.
bool CopyFile(int from, int to)
{
    struct stat info {};
    if (::fstat(from, &info) != 0) return false;
    off_t offset = 0;
    while (offset < info.st_size) {
        const ssize_t n = ::sendfile(to, from, &offset, static_cast<std::size_t>(info.st_size - offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
    }
    return true;
}

// Where a file without a name can be named from: its descriptor's entry in /proc.
std::string SelfEntry(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

std::string TemporaryName(const std::string& targetPath)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device source;
    std::string name = targetPath + ".partial-";
    for (int i = 0; i < 6; ++i) name += kLetters[source() % (sizeof kLetters - 1)];
    return name;
}

// Gives the new file the owner and mode of the file it replaces, or those of a new file.
texts::Message SetOwnerAndMode(int fd, const SaveTarget& target, const std::string& path)
{
    if (!target.kept) {
        // mkstemp and O_TMPFILE make the file for its owner alone; a saved update is an
        // ordinary file, as one made anew would be.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return ::fchmod(fd, 0666 & ~mask) == 0 ? texts::Message() : Failed(path, texts::kSaveNoPermissions);
    }
    // The owner before the mode: a change of owner clears bits of the mode. The file is
    // this user's own; anyone may keep the group when they belong to it. What cannot be
    // kept stays the saver's own.
    const SaveTarget::Kept& kept = *target.kept;
    if (::fchown(fd, kept.owner, kept.group) != 0) (void)!::fchown(fd, static_cast<uid_t>(-1), kept.group);
    return ::fchmod(fd, kept.mode) == 0 ? texts::Message() : Failed(path, texts::kSaveNoPermissions);
}

}  // namespace

StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)),
      m_partial(other.m_partial),
      m_target(std::move(other.m_target)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_unnamed(other.m_unnamed),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_placement(std::exchange(other.m_placement, Placement::None))
{}

StagedFile::~StagedFile()
{
    closeFile();
    if (m_temporary.empty() || m_partial == nullptr) return;
    const std::unique_lock held = m_partial->lock();
    ::unlink(m_temporary.c_str());
    m_partial->forget(m_temporary);
}

void StagedFile::closeFile()
{
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

texts::Message StagedFile::open(PartialFile& partial, std::uint64_t expected)
{
    m_partial = &partial;
    if (texts::Message problem = FindSaveTarget(m_path, m_target); !problem.empty()) return problem;
    m_fd = ::open(FolderOf(m_target.path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Without /proc the file could never be named once it is whole: it is written under a
    // name from the start instead.
    if (m_fd >= 0 && ::access(SelfEntry(m_fd).c_str(), F_OK) != 0) closeFile();
    m_unnamed = m_fd >= 0;
    if (!m_unnamed)
        if (texts::Message failure = openNamed(); !failure.empty()) return failure;
    // The whole length set aside at once: the file system allocates it in one piece, and
    // a disk too full for the update says so now rather than after most of a download.
    if (expected > 0 && ::fallocate(m_fd, 0, 0, static_cast<off_t>(expected)) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS)
        return Failed(m_path, texts::kSaveWriteFailed);
    return {};
}

texts::Message StagedFile::openNamed()
{
    std::string temporary = m_target.path + ".partial-XXXXXX";
    {
        const std::unique_lock held = m_partial->lock();
        m_fd = ::mkstemp(temporary.data());
        if (m_fd >= 0) m_partial->remember(temporary);
    }
    if (m_fd < 0) return Failed(m_path, texts::kSaveNoNewFile);
    m_temporary = std::move(temporary);
    return {};
}

texts::Message StagedFile::write(const std::uint8_t* data, std::size_t size)
{
    return WriteAll(m_fd, data, size) ? texts::Message() : Failed(m_path, texts::kSaveWriteFailed);
}

texts::Message StagedFile::settle()
{
    if (texts::Message failure = SetOwnerAndMode(m_fd, m_target, m_path); !failure.empty()) return failure;
    return ::fsync(m_fd) == 0 ? texts::Message() : Failed(m_path, texts::kSaveFlushFailed);
}

texts::Message StagedFile::finish(PartialFile& partial)
{
    m_partial = &partial;
    // Found again: the names may have changed during the download.
    if (texts::Message problem = FindSaveTarget(m_path, m_target); !problem.empty()) return problem;
    texts::Message failure = settle();
    if (failure.empty() && m_unnamed) failure = nameUnnamed();
    if (m_fd >= 0 && ::close(m_fd) != 0 && failure.empty()) failure = Failed(m_path, texts::kSaveCloseFailed);
    m_fd = -1;
    return failure;
}

// A file without a name is given one through its descriptor's entry in /proc. Where that
// cannot be done (no links here, or the target is now on another file system) the bytes
// are copied into a named file beside the target.
texts::Message StagedFile::nameUnnamed()
{
    const std::string self = SelfEntry(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = TemporaryName(m_target.path);
        const std::unique_lock held = m_partial->lock();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            break;
        }
        m_partial->remember(temporary);
        m_temporary = std::move(temporary);
        m_unnamed = false;
        return {};
    }
    const int unnamed = std::exchange(m_fd, -1);
    m_unnamed = false;
    texts::Message failure = openNamed();
    if (failure.empty() && !CopyFile(unnamed, m_fd)) failure = Failed(m_path, texts::kSaveWriteFailed);
    if (failure.empty()) failure = settle();
    ::close(unnamed);
    return failure;
}

// Puts the file in place of its target: by an exchange where the file system can make
// one, so that the file it replaces is kept until the whole save is in place.
bool StagedFile::place()
{
    const char* from = m_temporary.c_str();
    const char* to = m_target.path.c_str();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
        m_placement = Placement::Swapped;
        return true;
    }
    const bool nothingThere = errno == ENOENT;
    if (::rename(from, to) != 0) return false;
    m_placement = nothingThere ? Placement::Created : Placement::Replaced;
    return true;
}

// Takes a placed file back out: the target holds again what it held before, where that
// was kept.
void StagedFile::takeBack()
{
    const char* to = m_target.path.c_str();
    if (m_placement == Placement::Swapped) {
        (void)::renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, to, RENAME_EXCHANGE);
    } else if (m_placement == Placement::Created) {
        ::unlink(to);
    }
    m_placement = Placement::None;
}

// The lock is held throughout, so that a signal that ends the program waits for the one
// or the other.
texts::Message PlaceTogether(std::vector<StagedFile>& files, PartialFile& partial)
{
    {
        const std::unique_lock held = partial.lock();
        texts::Message failure;
        for (StagedFile& file : files) {
            if (file.place()) continue;
            failure = Failed(file.m_path, texts::kSaveRenameFailed);
            break;
        }
        for (auto file = files.rbegin(); file != files.rend(); ++file) {
            if (!failure.empty()) file->takeBack();
            // A swapped file's temporary name holds the file it replaced, no longer wanted;
            // a renamed one's is gone with the rename.
            if (file->m_placement != StagedFile::Placement::Created &&
                file->m_placement != StagedFile::Placement::Replaced)
                ::unlink(file->m_temporary.c_str());
            partial.forget(file->m_temporary);
            file->m_temporary.clear();
        }
        if (!failure.empty()) return failure;
    }
    // The renames last across a power cut only once the folders themselves are on the disk.
    for (const StagedFile& file : files) {
        const int folder = ::open(FolderOf(file.m_target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return {};
}
