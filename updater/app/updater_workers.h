#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/device_write.h"
#include "app/dialog_controls.h"
#include "app/sleep_inhibitor.h"
#include "app/termination_deferral.h"
#include "app/worker_threads.h"
#include "core/notifications.h"
#include "core/update_buffer.h"
#include "device/device_bus.h"
#include "download/http_layer.h"
#include "download/sha256.h"
#include "download/sha512.h"
#include "download/signature_check.h"
#include "download/update_signature.h"

// Wires the window to the device and the update server: the device checks and the two
// workers. Shared by every front end.
class UpdaterWorkers : public UpdaterServices {
public:
    using HttpLayerFactory = ::HttpLayerFactory;

    // `sha256` checks the digests that the update server claims; `sleepInhibitor` keeps
    // the computer awake while the device is being written.
    UpdaterWorkers(DeviceBus& bus, HttpLayerFactory makeHttpLayer, std::string server, Notifier& notifier,
                   std::unique_ptr<const Sha256> sha256, std::unique_ptr<SleepInhibitor> sleepInhibitor);
    ~UpdaterWorkers() override;

    bool isDevicePresent() override;
    texts::Message deviceAccessProblem() override;
    bool startDownloadWorker() override;
    bool startUpdateWorker() override;

    // Where the device write runs; by default on the update worker's thread, with the
    // sleep inhibitor. Set before the first update worker starts.
    void setDeviceWrite(std::unique_ptr<DeviceWrite> write) { m_write = std::move(write); }

    // What holds the program's end back while the device is written; none by default.
    // Set before the first update worker starts.
    void setTerminationDeferral(TerminationDeferral* deferral) { m_deferral = deferral; }

    // The maker's key (UpdateKey): with it, a download counts only when its signature
    // verifies. Set before the first download starts.
    void setSignatureCheck(std::unique_ptr<const SignatureCheck> check)
    {
        m_signatureCheck = std::move(check);
        m_signature.check = m_signatureCheck.get();
    }
    // Checks the SHA-512 digests the update server claims; without it they are reported
    // as unchecked. Set before the first download starts.
    void setSha512(std::unique_ptr<const Sha512> sha512) { m_sha512 = std::move(sha512); }
    // The SHA-256 digest every downloaded update must have (quarn-update --sha256),
    // checked on the bytes in memory before the update counts as downloaded. Set before
    // the first download starts.
    void setPinnedDigest(std::optional<Sha256Digest> digest) { m_pinnedDigest = digest; }

    // The Quarn to write, by its id or its serial (quarn-update --device): the device checks
    // look for it alone. Without it the first Quarn found is offered and written. Set
    // before the first check.
    void setQuarn(std::string name) { m_quarnName = std::move(name); }

    // Where the update is held: in this process's own memory (the default), or in a memory
    // file that writer processes are handed whole. Set before the first download starts.
    void setUpdateMemory(UpdateBlock::Memory memory) { m_update.setMemory(memory); }
    // Where a download or a read of this session puts the update.
    UpdateSink& updateSink() { return m_update; }

    // Asks a running download to stop and waits for every worker to end. Call after the
    // notifier no longer delivers, so that no worker waits for the window.
    void stop();

private:
    DeviceBus& m_bus;
    HttpLayerFactory m_makeHttpLayer;
    std::string m_server;
    Notifier& m_notifier;
    std::unique_ptr<const Sha256> m_sha256;
    std::unique_ptr<const SignatureCheck> m_signatureCheck;
    MakerSignature m_signature;  // used by one download at a time
    std::unique_ptr<const Sha512> m_sha512;
    std::optional<Sha256Digest> m_pinnedDigest;
    std::unique_ptr<SleepInhibitor> m_sleepInhibitor;
    std::unique_ptr<DeviceWrite> m_write;
    TerminationDeferral* m_deferral = nullptr;
    std::string m_quarnName;
    // The session's update, from the download (or the read) that made it to the write it
    // is handed to. The synchronous notifications order every access to it.
    UpdateHolder m_update;
    std::atomic<bool> m_cancel{false};
    WorkerThreads m_threads;
};
