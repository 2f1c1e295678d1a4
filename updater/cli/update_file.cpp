#include "update_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

#include "core/percentage.h"
#include "core/texts.h"
#include "download/known_sha256.h"
#include "download/update_signature.h"
#include "linux/unique_descriptor_linux.h"
#include "signature_file.h"

namespace {

constexpr std::uint64_t kHeaderBlockSize = 1024;
constexpr std::size_t kReadSize = 1 << 16;

// Opens the file and checks what it is; `size` is its length when the text is empty.
texts::Message OpenUpdateFile(const std::string& path, UniqueDescriptor& file, std::uint64_t& size)
{
    if (file.get() < 0) return texts::Message(texts::kFileCannotBeOpened, {path, texts::Message::Outside(std::strerror(errno))});
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return texts::Message(texts::kFileCannotBeRead, {path, texts::Message::Outside(std::strerror(errno))});
    if (!S_ISREG(info.st_mode)) return texts::Message(texts::kFileNotAFile, {path});
    size = static_cast<std::uint64_t>(info.st_size);
    if (size < kHeaderBlockSize)
        return texts::Message(texts::kFileTooShort, {path, std::to_string(size), std::to_string(kHeaderBlockSize)});
    if (size > std::numeric_limits<std::uint32_t>::max())
        return texts::Message(texts::kFileTooLong,
                              {path, std::to_string(size), std::to_string(std::numeric_limits<std::uint32_t>::max())});
    return {};
}

// Without O_NONBLOCK, opening a named pipe waits for a writer, for ever if none comes;
// with it, the open returns at once and fstat then refuses what is not a file. A file
// reads the same either way.
int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Gone ends the work without a message or a completion notice, after a refused notification or a
// cancel. Present covers success and failure alike, told apart by whether the failure text is
// empty.
enum class Window {
    Present,
    Gone
};

Window ReadUpdate(const std::string& path, const std::optional<Sha256Digest>& expected, Notifier& notifier,
                  UpdateSink& sink, const Sha256& sha256, const std::atomic<bool>& cancel,
                  const SignatureCheck* signature, texts::Message& failure)
{
    UniqueDescriptor file(OpenForReading(path));
    std::uint64_t size = 0;
    failure = OpenUpdateFile(path, file, size);
    if (!failure.empty()) return Window::Present;
    const auto length = static_cast<std::uint32_t>(size);
    const texts::Message noMemory(texts::kFileNoMemory, {std::to_string(length)});
    // A file this machine could never hold is refused before any room is made.
    if (length > sink.mostHeld()) {
        failure = noMemory;
        return Window::Present;
    }

    if (!notifier.send(Notification::DownloadBegin, 0)) return Window::Gone;
    std::unique_ptr<UpdateBlock> filled = sink.block(length);
    if (filled == nullptr) {
        failure = noMemory;
        return Window::Present;
    }
    std::uint8_t* const block = filled->data();

    ProgressTracker progress;
    std::uint32_t received = 0;
    while (received < length) {
        if (cancel.load()) return Window::Gone;
        const std::size_t asked = std::min<std::size_t>(kReadSize, length - received);
        // Memory is taken as the file is read.
        if (!filled->reach(received + static_cast<std::uint32_t>(asked))) {
            failure = noMemory;
            return Window::Present;
        }
        const ssize_t placed = ::read(file.get(), block + received, asked);
        if (placed < 0 && errno == EINTR) continue;
        if (placed < 0) {
            failure = texts::Message(texts::kFileReadFailed, {path, texts::Message::Outside(std::strerror(errno))});
            return Window::Present;
        }
        if (placed == 0) {
            // The file was cut short while it was read: what is held is not the update.
            failure = texts::Message(texts::kFileEndedEarly, {path, std::to_string(received), std::to_string(length)});
            return Window::Present;
        }
        received += static_cast<std::uint32_t>(placed);
        sink.arrived(received);
        const int percentage = progress.advance(received, length);
        if (percentage > 0 && !notifier.send(Notification::DownloadProgress, static_cast<std::uint32_t>(percentage)))
            return Window::Gone;
    }

    // The bytes in memory are the ones checked and the ones written: sealed first.
    UpdateBuffer update(std::move(filled));
    if (!update.held()) {
        failure = texts::kUpdateNotSealed;
        return Window::Present;
    }
    // Hashed once, on the sealed bytes: the checks share the digest, and the history of the
    // write records it.
    const KnownSha256 digest(sha256, update.data(), length);
    update.setSha256(digest.known());
    if (expected && digest.known() != *expected) {
        failure = texts::kDigestMismatch;
        return Window::Present;
    }
    if (signature != nullptr) {
        std::string text;
        failure = ReadSignatureBeside(path, text);
        if (failure.empty())
            failure = UpdateSignatureProblem(*signature, digest, text, SignatureFilePath(path), update.data(), length);
        if (!failure.empty()) return Window::Present;
    }
    sink.take(std::move(update));
    return notifier.send(Notification::DownloadComplete, 1) ? Window::Present : Window::Gone;
}

}  // namespace

// The descriptor is not kept, so the worker opens the file and repeats these checks when it reads.
texts::Message UpdateFileProblem(const std::string& path)
{
    UniqueDescriptor file(OpenForReading(path));
    std::uint64_t size = 0;
    return OpenUpdateFile(path, file, size);
}

void UpdateFileWorker(const std::string& path, const std::optional<Sha256Digest>& expected, Notifier& notifier,
                      UpdateSink& sink, const Sha256& sha256, const std::atomic<bool>& cancel,
                      const SignatureCheck* signature)
{
    texts::Message failure;
    // What was read and is not the update is never handed on: it goes with the read.
    const Window window = ReadUpdate(path, expected, notifier, sink, sha256, cancel, signature, failure);
    // The message goes before the completion notice, so the reason is out before the failure is
    // announced.
    if (window == Window::Gone || failure.empty()) return;
    notifier.showMessage(failure);
    notifier.send(Notification::DownloadComplete, 0);
}

UpdateFileServices::UpdateFileServices(UpdaterWorkers& device, std::string path, std::optional<Sha256Digest> expected,
                                       Notifier& notifier, const Sha256& sha256, const SignatureCheck* signature)
    : m_device(device), m_path(std::move(path)), m_expected(std::move(expected)), m_notifier(notifier),
      m_sha256(sha256), m_signature(signature)
{}

bool UpdateFileServices::startDownloadWorker()
{
    // The thread uses this object's members through `this`, which is why the destructor calls
    // stop().
    return m_threads.start([this] {
        UpdateFileWorker(m_path, m_expected, m_notifier, m_device.updateSink(), m_sha256, m_cancel, m_signature);
    });
}

void UpdateFileServices::stop()
{
    // Set before joining, or the join would wait for the whole read. It is never cleared, so a
    // worker started later would end before its first read.
    m_cancel.store(true);
    m_threads.joinAll();
}

void UpdateFileControls::setText(Control control, const texts::Message& text)
{
    // Only these two texts on the download's line are swapped; others, failures included, pass
    // unchanged.
    if (control == Control::DownloadText && text.is(texts::kDownloading))
        return m_shown.setText(control, texts::kReadingFile);
    if (control == Control::DownloadText && text.is(texts::kDownloadComplete))
        return m_shown.setText(control, texts::kFileRead);
    m_shown.setText(control, text);
}
