#include "app/dialog.h"

#include <string>
#include <utility>

#include "core/texts.h"

CQuarnUpdaterDlg::CQuarnUpdaterDlg(DialogControls& controls, UpdaterServices& services, unsigned pollIntervalMs)
    : m_controls(controls), m_services(services), m_pollIntervalMs(pollIntervalMs)
{}

void CQuarnUpdaterDlg::SetState(std::int32_t s)
{
    if (s == m_state) return;
    for (Control control : kAllControls) m_controls.show(control, false);
    m_state = s;

    auto showText = [this](Control control, const texts::Message& text) {
        m_controls.setText(control, text);
        m_controls.show(control, true);
    };
    switch (s) {
    case AwaitingDevice:
        showText(Control::StatusText, texts::kAwaitingDevice);
        m_controls.show(Control::Picture, true);
        break;
    case DeviceReady:
        showText(Control::StatusText, texts::kDeviceReady);
        m_controls.show(Control::UpdateButton, true);
        break;
    case Downloading:
        m_controls.show(Control::DownloadProgress, true);
        m_controls.show(Control::UpdateProgress, true);
        // A download shown again (its Quarn back, or its begin reported while the Quarn
        // was away) keeps the line it has: "not started" only before it has begun.
        showText(Control::DownloadText, m_downloadBegun ? texts::kDownloading : texts::kDownloadNotStarted);
        showText(Control::UpdateText, texts::kUpdateNotStarted);
        break;
    case Updating:
        m_controls.show(Control::UpdateProgress, true);
        showText(Control::UpdateText, texts::kUpdateNotStarted);
        if (m_endDeferred) {
            ShowEndDeferred();
        } else {
            m_controls.show(Control::DownloadProgress, true);
            m_controls.show(Control::DownloadText, true);  // keeps its text
        }
        break;
    case Finished:
        showText(Control::StatusText, texts::kFinished);
        m_controls.setText(Control::UpdateButton, texts::kDoneButton);
        m_controls.show(Control::UpdateButton, true);
        break;
    default: break;
    }
}

std::int32_t CQuarnUpdaterDlg::PresenceState()
{
    return m_services.isDevicePresent() ? DeviceReady : AwaitingDevice;
}

// Back to waiting or to the button, with `statusText` in place of the state's own text.
void CQuarnUpdaterDlg::ReturnToPresence(const texts::Message& statusText)
{
    SetState(PresenceState());
    m_controls.setText(Control::StatusText, statusText);
}

// While waiting, a Quarn that this user may not open is reported in place of the
// instruction (and the instruction comes back once the problem is gone), so that the
// user is not left waiting for a device that is already there.
void CQuarnUpdaterDlg::ShowAccessProblem(bool stateEntered)
{
    if (stateEntered) m_accessProblem = {};  // SetState has just shown its own text
    if (m_state != AwaitingDevice) return;
    texts::Message problem = m_services.deviceAccessProblem();
    if (problem == m_accessProblem) return;
    m_accessProblem = std::move(problem);
    m_controls.setText(Control::StatusText, m_accessProblem.empty() ? texts::kAwaitingDevice : m_accessProblem);
}

void CQuarnUpdaterDlg::OnInitDialog()
{
    SetState(PresenceState());
    ShowAccessProblem(true);
    m_controls.startTimer(kPollTimerId, m_pollIntervalMs);
}

void CQuarnUpdaterDlg::OnTimer(int id)
{
    if (id != kPollTimerId) return;
    switch (m_state) {
    case 0:
    case AwaitingDevice:
    case DeviceReady: {
        const std::int32_t before = m_state;
        const bool present = m_services.isDevicePresent();
        if (present && m_worker == Worker::Download) {
            // A Quarn back while the download still runs: its bar, not a button that
            // could start nothing.
            ShowRunningDownload();
            break;
        }
        SetState(present ? DeviceReady : AwaitingDevice);
        ShowAccessProblem(m_state != before);
        break;
    }
    case Downloading:
        if (!m_services.isDevicePresent()) SetState(AwaitingDevice);
        break;
    default: break;  // no device check while the device is written, nor after success
    }
}

void CQuarnUpdaterDlg::OnOK()
{
    if (m_state == Finished) {
        m_controls.endDialog();
        return;
    }
    // Only the visible button starts an update, and never beside a running worker.
    if (m_state != DeviceReady || m_worker != Worker::None) return;
    m_downloadBegun = false;
    m_downloadPosition = 0;
    SetState(Downloading);
    // Nothing of an earlier attempt stays on the bars, whatever the next step shows.
    m_controls.setProgress(Control::DownloadProgress, 0);
    m_controls.setProgress(Control::UpdateProgress, 0);
    m_worker = Worker::Download;
    if (!m_services.startDownloadWorker()) {
        m_worker = Worker::None;
        ReturnToPresence(texts::kDownloadNotStartable);
    }
}

bool CQuarnUpdaterDlg::OnCancel()
{
    // An interrupted write can leave the device unusable; any other moment is safe.
    if (m_worker == Worker::Update) {
        m_controls.showNotice(texts::kCloseRefused);
        return false;
    }
    return true;
}

void CQuarnUpdaterDlg::OnNotification(Notification notification, std::uint32_t value)
{
    switch (notification) {
    case Notification::DownloadBegin: OnDownloadBegin(); break;
    case Notification::DownloadProgress: OnDownloadProgress(value); break;
    case Notification::DownloadComplete: OnDownloadComplete(value); break;
    case Notification::UpdateBegin: OnUpdateBegin(); break;
    case Notification::UpdateProgress: OnUpdateProgress(value); break;
    case Notification::UpdateComplete: OnUpdateComplete(value); break;
    }
}

void CQuarnUpdaterDlg::OnDownloadBegin()
{
    m_downloadBegun = true;
    m_downloadPosition = 0;
    // With the Quarn away the instruction to connect it stays; the download's line and bar
    // follow the download unseen and show where it is once the Quarn is back.
    if (m_state != AwaitingDevice) SetState(Downloading);
    m_controls.setProgress(Control::DownloadProgress, 0);
    m_controls.setText(Control::DownloadText, texts::kDownloading);
}

void CQuarnUpdaterDlg::OnDownloadProgress(std::uint32_t percentage)
{
    m_downloadPosition = static_cast<int>(percentage);
    m_controls.setProgress(Control::DownloadProgress, m_downloadPosition);
}

void CQuarnUpdaterDlg::ShowRunningDownload()
{
    SetState(Downloading);  // with the line the download has reached
    m_controls.setProgress(Control::DownloadProgress, m_downloadPosition);
}

void CQuarnUpdaterDlg::OnEndDeferred()
{
    // Told once, and only while the write runs: after it the program ends at once.
    if (m_endDeferred || m_worker != Worker::Update) return;
    m_endDeferred = true;
    ShowEndDeferred();
}

// The notice takes the place of the download's line and bar, which have nothing left to
// say once the device is written and would sit under the status line.
void CQuarnUpdaterDlg::ShowEndDeferred()
{
    m_controls.show(Control::DownloadText, false);
    m_controls.show(Control::DownloadProgress, false);
    m_controls.setText(Control::StatusText, texts::kEndDeferred);
    m_controls.show(Control::StatusText, true);
}

void CQuarnUpdaterDlg::OnDownloadComplete(std::uint32_t success)
{
    if (success == 0) {
        // The download worker has already shown why.
        m_worker = Worker::None;
        SetState(PresenceState());
        return;
    }
    m_controls.setProgress(Control::DownloadProgress, 100);
    m_controls.setText(Control::DownloadText, texts::kDownloadComplete);
    if (!m_services.isDevicePresent()) {
        // The update stays held; the next update action downloads afresh.
        m_worker = Worker::None;
        SetState(AwaitingDevice);
        return;
    }
    m_worker = Worker::Update;
    if (!m_services.startUpdateWorker()) {
        m_worker = Worker::None;
        ReturnToPresence(texts::kUpdateNotStartable);
    }
}

void CQuarnUpdaterDlg::OnUpdateBegin()
{
    SetState(Updating);
    m_controls.setProgress(Control::UpdateProgress, 0);
    m_controls.setText(Control::UpdateText, texts::kUpdating);
}

void CQuarnUpdaterDlg::OnUpdateProgress(std::uint32_t percentage)
{
    m_controls.setProgress(Control::UpdateProgress, static_cast<int>(percentage));
}

void CQuarnUpdaterDlg::OnUpdateComplete(std::uint32_t result)
{
    m_worker = Worker::None;
    // The write has ended, however it ended: nothing is left to wait for, and a later
    // write starts without the last one's notices.
    m_endDeferred = false;
    m_controls.withdrawNotices();
    const auto outcome = static_cast<UpdateResult>(result);
    if (outcome != UpdateResult::Success) {
        // Never the success text after a failure: say why and offer a new attempt,
        // which starts with a new download.
        m_controls.setText(Control::UpdateText, texts::kUpdateFailed);
        ReturnToPresence(texts::UpdateFailureText(outcome));
        return;
    }
    m_controls.setProgress(Control::UpdateProgress, 100);
    m_controls.setText(Control::UpdateText, texts::kUpdateComplete);
    SetState(Finished);
}
