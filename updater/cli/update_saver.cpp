#include "update_saver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/text_pattern.h"
#include "core/texts.h"
#include "core/update_buffer.h"
#include "download/download_worker.h"
#include "download/sha512_openssl.h"

namespace {

constexpr std::uint32_t kHeaderBlockSize = 1024;

std::string Failed(const std::string& path, std::string_view what)
{
    return texts::Fill(texts::kNotSavedAs, {path, what, std::strerror(errno)});
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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
    SaveNotifier(DialogControls& controls, const std::function<void(std::string_view)>& message)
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
    void showMessage(std::string_view text) override { m_message(text); }

    bool downloaded() const { return m_downloaded; }

private:
    DialogControls& m_controls;
    const std::function<void(std::string_view)>& m_message;
    bool m_downloaded = false;
};

}  // namespace

std::string SaveFileAtomically(const std::string& path, const std::uint8_t* data, std::uint32_t size)
{
    std::string temporary = path + ".partial-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return Failed(path, texts::kSaveNoNewFile);
    // mkstemp makes the file for its owner alone; a saved update is an ordinary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    std::string failure;
    if (::fchmod(fd, 0666 & ~mask) != 0) failure = Failed(path, texts::kSaveNoPermissions);
    if (failure.empty() && !WriteAll(fd, data, size)) failure = Failed(path, texts::kSaveWriteFailed);
    if (failure.empty() && ::fsync(fd) != 0) failure = Failed(path, texts::kSaveFlushFailed);
    if (::close(fd) != 0 && failure.empty()) failure = Failed(path, texts::kSaveCloseFailed);
    if (failure.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
        failure = Failed(path, texts::kSaveRenameFailed);
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    // The rename lasts across a power cut only once the folder itself is on the disk.
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

std::string DownloadAndSave(const UpdaterWorkers::HttpLayerFactory& makeHttpLayer, const std::string& server,
                            const Sha256& sha256, const std::optional<Sha256Digest>& expected, const std::string& path,
                            DialogControls& controls, const std::function<void(std::string_view)>& message,
                            std::uint32_t& savedSize)
{
    controls.setText(Control::DownloadText, texts::kDownloadNotStarted);
    controls.show(Control::DownloadText, true);
    controls.show(Control::DownloadProgress, true);

    SaveNotifier notifier(controls, message);
    const std::atomic<bool> cancel{false};
    {
        const std::unique_ptr<HttpLayer> http = makeHttpLayer(cancel);
        const OpenSslSha512 sha512;
        DownloadWorker(*http, server, notifier, sha256, {&sha512, std::nullopt});
    }
    std::string failure;
    if (!notifier.downloaded()) {
        failure = std::string(texts::kNotSaved);
    } else if (UpdateBuffer.size < kHeaderBlockSize) {
        failure = texts::Fill(texts::kDownloadedTooShort,
                              {std::to_string(UpdateBuffer.size), std::to_string(kHeaderBlockSize)});
    } else if (expected && sha256.digest(UpdateBuffer.data, UpdateBuffer.size) != *expected) {
        failure = std::string(texts::kDigestMismatch);
    } else {
        failure = SaveFileAtomically(path, UpdateBuffer.data, UpdateBuffer.size);
        savedSize = UpdateBuffer.size;
    }
    ReleaseUpdateBuffer();
    return failure;
}
