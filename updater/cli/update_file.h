#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "core/notifications.h"
#include "core/update_buffer.h"
#include "download/sha256.h"
#include "download/signature_check.h"
#include "app/dialog_controls.h"
#include "app/updater_workers.h"
#include "app/worker_threads.h"

// Why the update file cannot be written into a Quarn (it cannot be opened, is not a
// file, or is shorter than the update's 1024-byte header block or longer than an update
// can be); empty when it can. Checked once at the start, before any Quarn is waited for.
texts::Message UpdateFileProblem(const std::string& path);

// Reads the update file into a block of `sink`'s in place of the download, hands it to
// `sink` whole and checked, and reports to the window as the download worker does: DownloadBegin, DownloadProgress
// percentages, and DownloadComplete with 1; or the failure text through the notifier and DownloadComplete with 0. With
// `expected`, the update held in memory must have that SHA-256 digest; with `signature` (the maker's key is set), its
// signature file (PATH.sig) must verify over it.
void UpdateFileWorker(const std::string& path, const std::optional<Sha256Digest>& expected, Notifier& notifier,
                      UpdateSink& sink, const Sha256& sha256, const std::atomic<bool>& cancel,
                      const SignatureCheck* signature = nullptr);

// The window's controls with the download's line telling of the file instead: the update
// comes from no server.
class UpdateFileControls : public DialogControls {
public:
    explicit UpdateFileControls(DialogControls& shown) : m_shown(shown) {}

    void show(Control control, bool visible) override { m_shown.show(control, visible); }
    void setText(Control control, const texts::Message& text) override;
    void setProgress(Control bar, int position) override { m_shown.setProgress(bar, position); }
    void startTimer(int id, unsigned intervalMs) override { m_shown.startTimer(id, intervalMs); }
    void endDialog() override { m_shown.endDialog(); }
    void showNotice(const texts::Message& text) override { m_shown.showNotice(text); }

private:
    DialogControls& m_shown;
};

// The window's services with the update taken from a file: the device checks and the
// update worker are `device`'s, the download is the file's, into `device`'s update sink.
class UpdateFileServices : public UpdaterServices {
public:
    UpdateFileServices(UpdaterWorkers& device, std::string path, std::optional<Sha256Digest> expected,
                       Notifier& notifier, const Sha256& sha256, const SignatureCheck* signature = nullptr);
    ~UpdateFileServices() override { stop(); }

    bool isDevicePresent() override { return m_device.isDevicePresent(); }
    texts::Message deviceAccessProblem() override { return m_device.deviceAccessProblem(); }
    bool startDownloadWorker() override;
    bool startUpdateWorker() override { return m_device.startUpdateWorker(); }

    // Asks a running read to stop and waits for it to end.
    void stop();

private:
    UpdaterWorkers& m_device;
    std::string m_path;
    std::optional<Sha256Digest> m_expected;
    Notifier& m_notifier;
    const Sha256& m_sha256;
    const SignatureCheck* m_signature;
    std::atomic<bool> m_cancel{false};
    WorkerThreads m_threads;
};
