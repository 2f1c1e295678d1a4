#pragma once

#include <cstdint>
#include <string>

#include "core/message.h"

#include "core/notifications.h"
#include "app/dialog_controls.h"

enum UpdaterState : std::int32_t {
    AwaitingDevice = 1,
    DeviceReady = 2,
    Downloading = 3,
    Updating = 4,
    Finished = 5,
};

// The updater's window: its state machine, independent of the toolkit that shows it.
// Every member runs on the user-interface thread.
class CQuarnUpdaterDlg {
public:
    CQuarnUpdaterDlg(DialogControls& controls, UpdaterServices& services, unsigned pollIntervalMs = kPollIntervalMs);

    void OnInitDialog();
    void OnTimer(int id);
    // The update action: the button, or the dialog's default command (Enter).
    void OnOK();
    // The cancel command (Escape, the close box). Returns whether the window may close.
    bool OnCancel();

    // The handler of every worker notification.
    void OnNotification(Notification notification, std::uint32_t value);

    void OnDownloadBegin();
    void OnDownloadProgress(std::uint32_t percentage);
    void OnDownloadComplete(std::uint32_t success);
    void OnUpdateBegin();
    void OnUpdateProgress(std::uint32_t percentage);
    void OnUpdateComplete(std::uint32_t result);
    // A request to end the program arrived while the device is written: the program will
    // end once the update is complete, and the window says so until then.
    void OnEndDeferred();

    void SetState(std::int32_t s);
    std::int32_t state() const { return m_state; }
    bool workerRunning() const { return m_worker != Worker::None; }

private:
    enum class Worker {
        None,
        Download,
        Update
    };

    std::int32_t PresenceState();
    void ReturnToPresence(const texts::Message& statusText);
    void ShowAccessProblem(bool stateEntered);
    void ShowRunningDownload();
    void ShowEndDeferred();

    DialogControls& m_controls;
    UpdaterServices& m_services;
    const unsigned m_pollIntervalMs;
    std::int32_t m_state = 0;  // 0 until the first device check
    // The state alone cannot tell whether a worker runs: a device removed during a
    // download shows AwaitingDevice while the download goes on.
    Worker m_worker = Worker::None;
    texts::Message m_accessProblem;  // the access problem the status line shows, if any
    // Where the running download is, for a window that shows it again.
    bool m_downloadBegun = false;
    int m_downloadPosition = 0;
    bool m_endDeferred = false;
};
