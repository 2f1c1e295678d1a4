#include "update_session.h"

#include "core/texts.h"

texts::Message FailureSummary(const texts::Message& statusText)
{
    if (statusText.is(texts::kDeviceReady)) return texts::kNothingDownloaded;
    if (statusText.is(texts::kAwaitingDevice)) return texts::kDisconnectedBeforeWrite;
    return statusText;
}

UpdateSession::UpdateSession(CQuarnUpdaterDlg& dlg, UiChannel& channel, std::chrono::seconds deviceWait)
    : m_dlg(dlg), m_channel(channel), m_deviceWait(deviceWait)
{}

UiChannel::Wake UpdateSession::wake()
{
    return [this] {
        {
            std::lock_guard lock(m_mutex);
            ++m_wakes;
        }
        m_woken.notify_one();
    };
}

bool UpdateSession::waitForWake(std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(m_mutex);
    if (!m_woken.wait_until(lock, until, [this] { return m_wakes > 0; })) return false;
    m_wakes = 0;
    return true;
}

UpdateSession::Outcome UpdateSession::run()
{
    using Clock = std::chrono::steady_clock;
    const auto deviceDeadline = Clock::now() + m_deviceWait;
    auto nextTick = Clock::now() + std::chrono::seconds(1);
    bool started = false;

    m_dlg.OnInitDialog();
    for (;;) {
        if (m_dlg.state() == Finished) {
            m_dlg.OnOK();  // "Done!"
            return Outcome::Updated;
        }
        if (!m_dlg.workerRunning()) {
            // Back at the button or the instruction after the button: the attempt failed.
            if (started) return Outcome::Failed;
            if (m_dlg.state() == DeviceReady) {
                if (m_beforeUpdate && !m_beforeUpdate()) return Outcome::Refused;
                started = true;
                m_dlg.OnOK();
                continue;
            }
            if (Clock::now() >= deviceDeadline) return Outcome::NoDevice;
        }
        if (waitForWake(nextTick)) m_channel.runPending();
        if (Clock::now() >= nextTick) {
            m_dlg.OnTimer(kPollTimerId);
            nextTick += std::chrono::seconds(1);
        }
    }
}
