#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/message.h"

// The six notifications through which a worker reports to the window, in the order in
// which they are registered. Each is delivered synchronously: the worker's send
// returns only after the window's handler has run on the user-interface thread.
enum class Notification : int {
    DownloadBegin,     // value 0
    DownloadProgress,  // value: percentage 1..100
    DownloadComplete,  // value: 1 success, 0 failure
    UpdateBegin,       // value 0
    UpdateProgress,    // value: percentage 1..99
    UpdateComplete,    // value: an UpdateResult; 0 is success
};

inline constexpr std::array<std::string_view, 6> kNotificationNames = {
    "UWM_DOWNLOAD_BEGIN", "UWM_DOWNLOAD_PROGRESS", "UWM_DOWNLOAD_COMPLETE",
    "UWM_UPDATE_BEGIN",   "UWM_UPDATE_PROGRESS",   "UWM_UPDATE_COMPLETE",
};

constexpr std::string_view NotificationName(Notification n)
{
    return kNotificationNames[static_cast<std::size_t>(n)];
}

// How a transfer into the device ended; carried by UpdateComplete so that the window
// never shows a failed transfer as a successful update.
enum class UpdateResult : std::uint32_t {
    Success = 0,
    PipeNotOpened = 1,     // the device's data pipe did not open
    WriteFailed = 2,       // a block was refused on every attempt
    ShortWrite = 3,        // the device took part of a block, then nothing of its rest on any attempt
    UpdateTooShort = 4,    // no update held, or one shorter than its 1024-byte header block
    DeviceGone = 5,        // the device went away during the transfer
    AccessDenied = 6,      // the device is there but this user may not open it
    AnotherUpdater = 7,    // another program holds the device's pipe: nothing was written
    StoppedAnswering = 8,  // the device took nothing for the write stall time in a row
    WriterNotStarted = 9,  // the process that writes the device could not be started: nothing was written
    WriterEnded = 10,      // the process that writes the device ended without saying how the write ended
};

// The worker side of the channel to the window.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Delivers the notification and returns after the window's handler has run.
    // Returns false, at once, when the window is gone: the worker should then stop.
    virtual bool send(Notification notification, std::uint32_t value) = 0;

    // Shows a failure text to the user and returns when the user has dismissed it
    // (or at once when the window is gone). The text is plain text, never markup; the
    // front end shows it in the user's language.
    virtual void showMessage(const texts::Message& text) = 0;
};
