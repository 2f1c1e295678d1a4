#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "core/message.h"

#include "app/dialog.h"
#include "app/ui_channel.h"

// Runs one update without a user: the window's logic and the same workers, driven by a
// loop on the calling thread that plays the user-interface thread. It presses the
// button once a Quarn is there, and ends at success, at a failure, or when no Quarn
// appears in time.
// The last line of a failed run, from the status line the state machine left. After a
// failed write that line says why; after a failed download it is back at "Quarn
// connected!", and after a Quarn that went away at the instruction to connect one, which
// as the last word of a failure would mislead: those become what happened to the Quarn.
texts::Message FailureSummary(const texts::Message& statusText);

class UpdateSession {
public:
    enum class Outcome {
        Updated,
        Failed,
        NoDevice,
        Refused  // the check before the update said no: nothing was downloaded or written
    };

    UpdateSession(CQuarnUpdaterDlg& dlg, UiChannel& channel, std::chrono::seconds deviceWait);

    UiChannel::Wake wake();
    // Asked on this thread when a Quarn is there and the button is about to be pressed;
    // false ends the run at once with Outcome::Refused.
    void setBeforeUpdate(std::function<bool()> check) { m_beforeUpdate = std::move(check); }
    Outcome run();

private:
    bool waitForWake(std::chrono::steady_clock::time_point until);

    CQuarnUpdaterDlg& m_dlg;
    UiChannel& m_channel;
    std::chrono::seconds m_deviceWait;
    std::function<bool()> m_beforeUpdate;
    std::mutex m_mutex;
    std::condition_variable m_woken;
    unsigned m_wakes = 0;
};
