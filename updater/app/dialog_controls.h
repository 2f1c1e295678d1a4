#pragma once

#include <string>
#include <string_view>

#include "core/message.h"

// The seven controls of the window, in the order in which SetState hides them.
enum class Control {
    StatusText,
    Picture,
    UpdateButton,
    DownloadProgress,
    UpdateProgress,
    DownloadText,
    UpdateText,
};

inline constexpr Control kAllControls[] = {
    Control::StatusText,     Control::Picture,      Control::UpdateButton, Control::DownloadProgress,
    Control::UpdateProgress, Control::DownloadText, Control::UpdateText,
};

inline constexpr int kPollTimerId = 1;
// How often the window looks for a Quarn while none is being written. The tests of the
// window pass a shorter interval to its constructor so that they do not wait for the clock.
inline constexpr unsigned kPollIntervalMs = 1000;

// What the state machine needs of the toolkit.
class DialogControls {
public:
    virtual ~DialogControls() = default;
    virtual void show(Control control, bool visible) = 0;
    // The front end shows the text in the user's language.
    virtual void setText(Control control, const texts::Message& text) = 0;
    virtual void setProgress(Control bar, int position) = 0;  // 0..100
    virtual void startTimer(int id, unsigned intervalMs) = 0;
    virtual void endDialog() = 0;
    // A short notice that does not change the window's state (e.g. why closing is refused).
    virtual void showNotice(const texts::Message& text) = 0;
    // Takes down the notices still shown once what they said no longer holds (why closing
    // waits, once the write has ended). A front end whose notices are lines already
    // printed has nothing to take down.
    virtual void withdrawNotices() {}
};

// What the state machine needs of the rest of the updater.
class UpdaterServices {
public:
    virtual ~UpdaterServices() = default;
    // One device check.
    virtual bool isDevicePresent() = 0;
    // When the last device check found a Quarn it may not open, how to fix that; else empty.
    virtual texts::Message deviceAccessProblem() { return {}; }
    // Each returns false when the worker thread could not be started.
    virtual bool startDownloadWorker() = 0;
    virtual bool startUpdateWorker() = 0;
};
