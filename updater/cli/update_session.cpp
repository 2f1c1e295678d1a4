#include "update_session.h"

#include "core/texts.h"

std::string FailureSummary(std::string_view statusText)
{
    if (statusText == texts::kDeviceReady)
        return std::string(texts::kNothingDownloaded);
    if (statusText == texts::kAwaitingDevice)
        return std::string(texts::kDisconnectedBeforeWrite);
    return std::string(statusText);
}

UpdateSession::UpdateSession(CQuarnUpdaterDlg& dlg, UiChannel& channel, std::chrono::seconds deviceWait)
    : dlg_(dlg), channel_(channel), deviceWait_(deviceWait)
{
}

UiChannel::Wake UpdateSession::wake()
{
    return [this] {
        {
            std::lock_guard lock(mutex_);
            ++wakes_;
        }
        woken_.notify_one();
    };
}

bool UpdateSession::waitForWake(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(mutex_);
    if (!woken_.wait_until(lock, until, [this] { return wakes_ > 0; })) return false;
    wakes_ = 0;
    return true;
}

UpdateSession::Outcome UpdateSession::run()
{
    using Clock = std::chrono::steady_clock;
    const auto deviceDeadline = Clock::now() + deviceWait_;
    auto nextTick = Clock::now() + std::chrono::seconds(1);
    bool started = false;

    dlg_.OnInitDialog();
    for (;;) {
        if (dlg_.state() == Finished) {
            dlg_.OnOK();  // "Done!"
            return Outcome::Updated;
        }
        if (!dlg_.workerRunning()) {
            // Back at the button or the instruction after the button: the attempt failed.
            if (started) return Outcome::Failed;
            if (dlg_.state() == DeviceReady) {
                started = true;
                dlg_.OnOK();
                continue;
            }
            if (Clock::now() >= deviceDeadline) return Outcome::NoDevice;
        }
        if (waitForWake(nextTick)) channel_.runPending();
        if (Clock::now() >= nextTick) {
            dlg_.OnTimer(kPollTimerId);
            nextTick += std::chrono::seconds(1);
        }
    }
}
