#include "update_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

#include "core/texts.h"
#include "core/update_buffer.h"
#include "download/download_worker.h"
#include "download/sha512_openssl.h"
#include "save_target.h"
#include "signature_file.h"
#include "update_file.h"

namespace {

constexpr std::uint32_t kHeaderBlockSize = 1024;

texts::Message Failed(const std::string& path, texts::Text what)
{
    return texts::Message(texts::kNotSavedAs, {path, what, std::strerror(errno)});
}

bool WriteAll(int fd, const std::uint8_t* data, std::uint32_t size)
{
    std::uint32_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

// The download's notifications, on the calling thread: there is no window to wait for.
class SaveNotifier : public Notifier {
public:
    SaveNotifier(DialogControls& controls, const std::function<void(const texts::Message&)>& message)
        : m_controls(controls), m_message(message)
    {}

    bool send(Notification notification, std::uint32_t value) override
    {
        switch (notification) {
        case Notification::DownloadBegin:
            m_controls.setProgress(Control::DownloadProgress, 0);
            m_controls.setText(Control::DownloadText, texts::kDownloading);
            break;
        case Notification::DownloadProgress:
            m_controls.setProgress(Control::DownloadProgress, static_cast<int>(value));
            break;
        case Notification::DownloadComplete:
            m_downloaded = value == 1;
            if (m_downloaded) {
                m_controls.setProgress(Control::DownloadProgress, 100);
                m_controls.setText(Control::DownloadText, texts::kDownloadComplete);
            }
            break;
        default: break;
        }
        return true;
    }
    void showMessage(const texts::Message& text) override { m_message(text); }

    bool downloaded() const { return m_downloaded; }

private:
    DialogControls& m_controls;
    const std::function<void(const texts::Message&)>& m_message;
    bool m_downloaded = false;
};

// The save below is written by hand, not with Qt's QSaveFile, although quarn-update links
// Qt Core: as of Qt 6.4, QSaveFile::open() refuses an existing file that this user may not
// write (a 0444 update, which a rename replaces like any other file); it copies the old
// mode through QFile::Permissions, which adds the caller's own access to the owner's bits
// (root turns a 0444 file into 0644); where it cannot name a file made without a name
// (no O_TMPFILE, no /proc) it writes a named PATH.XXXXXX and never says which, so a signal
// that ends the program would leave it behind; and it syncs with fdatasync, ignoring a
// failure, and never the folder. tests/e2e/test_save_targets.py fails on each of these.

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

// The update written into the temporary file `fd` and flushed to the disk.
texts::Message FillFile(int fd, const SaveTarget& target, const std::uint8_t* data, std::uint32_t size,
                        const std::string& path)
{
    texts::Message failure = SetOwnerAndMode(fd, target, path);
    if (failure.empty() && !WriteAll(fd, data, size)) failure = Failed(path, texts::kSaveWriteFailed);
    if (failure.empty() && ::fsync(fd) != 0) failure = Failed(path, texts::kSaveFlushFailed);
    return failure;
}

std::string TemporaryName(const std::string& targetPath)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::random_device source;
    std::string name = targetPath + ".partial-";
    for (int i = 0; i < 6; ++i) name += kLetters[source() % (sizeof kLetters - 1)];
    return name;
}

// How a staged file came to be in place, which says how it is taken back.
enum class Placement {
    None,      // not in place
    Swapped,   // exchanged with the file that was there: that file now has the temporary name
    Created,   // nothing was there
    Replaced,  // renamed over a file where no exchange can be made: that file is gone
};

// One file of a save on its way: written whole and flushed to the disk under a temporary
// name beside the file it replaces, then put in place.
struct StagedFile {
    const FileToSave* file = nullptr;
    SaveTarget target;
    std::string temporary;  // empty: none made yet
    Placement placement = Placement::None;
};

// The file written into a file that has no name while it is written (O_TMPFILE), so that
// even SIGKILL or a power cut part-way leaves nothing behind in the folder; it is named
// only once it is whole. Nothing when the folder's file system cannot do this: the
// caller then writes a named temporary file.
std::optional<texts::Message> StageThroughUnnamedFile(StagedFile& staged, PartialFile& partial)
{
    const FileToSave& file = *staged.file;
    const int fd = ::open(FolderOf(staged.target.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    std::optional<texts::Message> outcome;
    if (texts::Message failure = FillFile(fd, staged.target, file.data, file.size, file.path); !failure.empty()) {
        outcome = std::move(failure);  // closing the file removes it
    } else {
        // A file without a name is given one through its descriptor's entry in /proc.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && !outcome; ++attempt) {
            std::string temporary = TemporaryName(staged.target.path);
            const std::unique_lock held = partial.lock();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
                if (errno == EEXIST) continue;
                break;  // no /proc, or no links here: written again under a name
            }
            partial.remember(temporary);
            staged.temporary = std::move(temporary);
            outcome = texts::Message();
        }
    }
    if (::close(fd) != 0 && outcome && outcome->empty()) outcome = Failed(file.path, texts::kSaveCloseFailed);
    return outcome;
}

// The file written into a new file beside the target under a temporary name, which a
// failure or a signal removes.
texts::Message StageThroughNamedFile(StagedFile& staged, PartialFile& partial)
{
    const FileToSave& file = *staged.file;
    std::string temporary = staged.target.path + ".partial-XXXXXX";
    int fd = -1;
    {
        const std::unique_lock held = partial.lock();
        fd = ::mkstemp(temporary.data());
        if (fd >= 0) partial.remember(temporary);
    }
    if (fd < 0) return Failed(file.path, texts::kSaveNoNewFile);
    staged.temporary = temporary;
    texts::Message failure = FillFile(fd, staged.target, file.data, file.size, file.path);
    if (::close(fd) != 0 && failure.empty()) failure = Failed(file.path, texts::kSaveCloseFailed);
    return failure;
}

// Puts the staged file in place of its target: by an exchange where the file system can
// make one, so that the file it replaces is kept until the whole save is in place.
bool Place(StagedFile& staged)
{
    const char* from = staged.temporary.c_str();
    const char* to = staged.target.path.c_str();
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
        staged.placement = Placement::Swapped;
        return true;
    }
    const bool nothingThere = errno == ENOENT;
    if (::rename(from, to) != 0) return false;
    staged.placement = nothingThere ? Placement::Created : Placement::Replaced;
    return true;
}

// Takes a placed file back out: the target holds again what it held before, where that
// was kept.
void TakeBack(StagedFile& staged)
{
    const char* to = staged.target.path.c_str();
    if (staged.placement == Placement::Swapped) {
        (void)::renameat2(AT_FDCWD, staged.temporary.c_str(), AT_FDCWD, to, RENAME_EXCHANGE);
    } else if (staged.placement == Placement::Created) {
        ::unlink(to);
    }
    staged.placement = Placement::None;
}

// Every staged file put in place, or none: should one not go in, those before it are
// taken back. The lock is held throughout, so that a signal that ends the program waits
// for the one or the other. The temporary names are gone afterwards.
texts::Message PlaceAll(std::vector<StagedFile>& staged, PartialFile& partial)
{
    const std::unique_lock held = partial.lock();
    texts::Message failure;
    for (StagedFile& file : staged) {
        if (Place(file)) continue;
        failure = Failed(file.file->path, texts::kSaveRenameFailed);
        break;
    }
    for (auto file = staged.rbegin(); file != staged.rend(); ++file) {
        if (!failure.empty()) TakeBack(*file);
        // A swapped file's temporary name holds the file it replaced, no longer wanted; a
        // renamed one's is gone with the rename.
        if (file->placement != Placement::Created && file->placement != Placement::Replaced)
            ::unlink(file->temporary.c_str());
        partial.forget(file->temporary);
        file->temporary.clear();
    }
    return failure;
}

void RemoveStaged(std::vector<StagedFile>& staged, PartialFile& partial)
{
    const std::unique_lock held = partial.lock();
    for (const StagedFile& file : staged) {
        if (file.temporary.empty()) continue;
        ::unlink(file.temporary.c_str());
        partial.forget(file.temporary);
    }
}

}  // namespace

texts::Message SaveFilesTogether(const std::vector<FileToSave>& files, PartialFile& partial)
{
    std::vector<StagedFile> staged(files.size());
    // Checked again now: the names may have changed during the download.
    for (std::size_t i = 0; i < files.size(); ++i) {
        staged[i].file = &files[i];
        if (texts::Message problem = FindSaveTarget(files[i].path, staged[i].target); !problem.empty()) return problem;
    }
    texts::Message failure;
    for (StagedFile& file : staged) {
        if (std::optional<texts::Message> unnamed = StageThroughUnnamedFile(file, partial)) {
            failure = std::move(*unnamed);
        } else {
            failure = StageThroughNamedFile(file, partial);
        }
        if (!failure.empty()) break;
    }
    if (failure.empty()) failure = PlaceAll(staged, partial);
    if (!failure.empty()) {
        RemoveStaged(staged, partial);
        return failure;
    }
    // The renames last across a power cut only once the folders themselves are on the disk.
    for (const StagedFile& file : staged) {
        const int folder = ::open(FolderOf(file.target.path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    return {};
}

bool DownloadOnce(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                  const Sha256& sha256, const std::optional<Sha256Digest>& expected, DialogControls& controls,
                  const std::function<void(const texts::Message&)>& message, UpdateHolder& into,
                  const SignatureCheck* signature)
{
    controls.setText(Control::DownloadText, texts::kDownloadNotStarted);
    controls.show(Control::DownloadText, true);
    controls.show(Control::DownloadProgress, true);
    SaveNotifier notifier(controls, message);
    MakerSignature maker{signature, {}};
    const std::atomic<bool> cancel{false};
    const std::unique_ptr<HttpLayer> http = makeHttpLayer(cancel);
    const OpenSslSha512 sha512;
    DownloadWorker(*http, server, notifier, into, sha256, {&sha512, expected, signature != nullptr ? &maker : nullptr});
    return notifier.downloaded() && into.update().held();
}

bool ReadOnce(const std::string& path, const Sha256& sha256, const std::optional<Sha256Digest>& expected,
              DialogControls& controls, const std::function<void(const texts::Message&)>& message, UpdateHolder& into,
              const SignatureCheck* signature)
{
    UpdateFileControls fileControls(controls);
    fileControls.setText(Control::DownloadText, texts::kDownloadNotStarted);
    fileControls.show(Control::DownloadText, true);
    fileControls.show(Control::DownloadProgress, true);
    SaveNotifier notifier(fileControls, message);
    const std::atomic<bool> cancel{false};
    UpdateFileWorker(path, expected, notifier, into, sha256, cancel, signature);
    return notifier.downloaded() && into.update().held();
}

texts::Message DownloadAndSave(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                               const Sha256& sha256, const std::optional<Sha256Digest>& expected,
                               const std::string& path, DialogControls& controls,
                               const std::function<void(const texts::Message&)>& message, std::uint32_t& savedSize,
                               PartialFile& partial, const SignatureCheck* signature)
{
    controls.setText(Control::DownloadText, texts::kDownloadNotStarted);
    controls.show(Control::DownloadText, true);
    controls.show(Control::DownloadProgress, true);

    SaveNotifier notifier(controls, message);
    UpdateHolder downloaded;
    MakerSignature maker{signature, {}};
    const std::atomic<bool> cancel{false};
    {
        const std::unique_ptr<HttpLayer> http = makeHttpLayer(cancel);
        const OpenSslSha512 sha512;
        DownloadWorker(*http, server, notifier, downloaded, sha256,
                       {&sha512, std::nullopt, signature != nullptr ? &maker : nullptr});
    }
    const UpdateBuffer& update = downloaded.update();
    texts::Message failure;
    if (!notifier.downloaded()) {
        failure = texts::kNotSaved;
    } else if (update.size() < kHeaderBlockSize) {
        failure = texts::Message(texts::kDownloadedTooShort,
                                 {std::to_string(update.size()), std::to_string(kHeaderBlockSize)});
    } else if (expected && sha256.digest(update.data(), update.size()) != *expected) {
        failure = texts::kDigestMismatch;
    } else {
        // The update and its signature are put in place together: a signature that cannot
        // be saved keeps the update from replacing the file before it, and a failure of
        // the update leaves the signature before it.
        std::vector<FileToSave> files{{path, update.data(), update.size()}};
        const std::string signatureLine = SignatureFileText(maker.verifiedText);
        if (signature != nullptr)
            files.push_back({SignatureFilePath(path), reinterpret_cast<const std::uint8_t*>(signatureLine.data()),
                             static_cast<std::uint32_t>(signatureLine.size())});
        failure = SaveFilesTogether(files, partial);
        savedSize = update.size();
    }
    return failure;
}
