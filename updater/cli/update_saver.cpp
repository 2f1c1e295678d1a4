/*
 * Runs one download or one file read to its end on the calling thread, with no window behind it,
 * and leaves the update either in a holder in memory or in a file on disk. In each case a notifier
 * turns the worker's notifications into control texts and bar positions, and remembers whether the
 * last completion was a success. The in-memory paths then ask the holder whether it really has the
 * update. The saving path streams the body into a staged file, checks its size and digest, adds
 * the signature when one is checked, and only then puts the files in place together.
 */
#include "update_saver.h"

#include <atomic>
#include <vector>

#include "core/texts.h"
#include "core/update_buffer.h"
#include "download/download_worker.h"
#include "download/sha512_openssl.h"
#include "signature_file.h"
#include "staged_file.h"
#include "streamed_update.h"
#include "update_file.h"

namespace {

constexpr std::uint32_t kHeaderBlockSize = 1024;

// The download's notifications, on the calling thread: there is no window to wait for.
class SaveNotifier : public Notifier {
public:
    // Both arguments are kept by reference, so the controls and the message function must outlive
    // the notifier.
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
            // Only the value 1 counts as success; a completion with 0 leaves the bar where it
            // stopped, and the reason comes through showMessage.
            m_downloaded = value == 1;
            if (m_downloaded) {
                m_controls.setProgress(Control::DownloadProgress, 100);
                m_controls.setText(Control::DownloadText, texts::kDownloadComplete);
            }
            break;
        default: break;
        }
        // A false here would tell the worker that the window is gone, and UpdateFileWorker would
        // then end without reporting a failure.
        return true;
    }
    void showMessage(const texts::Message& text) override { m_message(text); }

    bool downloaded() const { return m_downloaded; }

private:
    DialogControls& m_controls;
    const std::function<void(const texts::Message&)>& m_message;
    bool m_downloaded = false;
};

}  // namespace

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
    // Both are needed: the notification tells that the worker finished well, the holder that the
    // update is there to be written.
    return notifier.downloaded() && into.update().held();
}

bool ReadOnce(const std::string& path, const Sha256& sha256, const std::optional<Sha256Digest>& expected,
              DialogControls& controls, const std::function<void(const texts::Message&)>& message, UpdateHolder& into,
              const SignatureCheck* signature)
{
    // Declared before the notifier, which keeps a reference to it. The worker's kDownloading
    // reaches the user as kReadingFile this way, and kDownloadComplete as kFileRead.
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
    MakerSignature maker{signature, {}};
    // The update and its signature: room for both, so that the stream's file stays where it is.
    std::vector<StagedFile> files;
    files.reserve(2);
    files.emplace_back(path);
    // Declared after the files so that it is destroyed first: its writing thread must have ended
    // before the staged file goes. The last argument makes it take SHA-256 whenever a digest is
    // expected, even if the download asks for none.
    StreamedUpdate stream(files.front(), partial, expected.has_value());
    const std::atomic<bool> cancel{false};
    {
        const std::unique_ptr<HttpLayer> http = makeHttpLayer(cancel);
        const OpenSslSha512 sha512;
        // The expected digest is not handed to the worker here; it is compared below, once the
        // stream has ended.
        StreamWorker(*http, server, notifier, stream, sha256,
                     {&sha512, std::nullopt, signature != nullptr ? &maker : nullptr});
    }
    // Whatever went wrong, the files made so far go with `files`.
    if (!stream.failure().empty()) return stream.failure();
    // Comes after the stream's own failure, so that a file that could not be written is reported
    // with its reason and not with this general text.
    if (!notifier.downloaded()) return texts::kNotSaved;
    const auto size = static_cast<std::uint32_t>(stream.written());
    // A body of 1023 bytes is refused, one of 1024 passes.
    if (size < kHeaderBlockSize)
        return texts::Message(texts::kDownloadedTooShort, {std::to_string(size), std::to_string(kHeaderBlockSize)});
    if (expected && stream.sha256() != *expected) return texts::kDigestMismatch;

    // The update and its signature are put in place together: a signature that cannot
    // be saved keeps the update from replacing the file before it, and a failure of
    // the update leaves the signature before it.
    if (texts::Message failure = files.front().finish(partial); !failure.empty()) return failure;
    if (signature != nullptr) {
        const std::string signatureLine = SignatureFileText(maker.verifiedText);
        // The stream still refers to the first element, so this must not reallocate: with room
        // reserved for two, a third file would need a larger reserve.
        StagedFile& file = files.emplace_back(SignatureFilePath(path));
        texts::Message failure = file.open(partial);
        if (failure.empty())
            failure = file.write(reinterpret_cast<const std::uint8_t*>(signatureLine.data()), signatureLine.size());
        if (failure.empty()) failure = file.finish(partial);
        if (!failure.empty()) return failure;
    }
    if (texts::Message failure = PlaceTogether(files, partial); !failure.empty()) return failure;
    // Set only on success; on every earlier return the caller's value is untouched.
    savedSize = size;
    return {};
}
