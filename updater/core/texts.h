#pragma once

#include <string_view>

#include "core/notifications.h"

// The texts the user reads, shared by every front end.
namespace texts {

inline constexpr std::string_view kWindowTitle = "Quarn Updater";
inline constexpr std::string_view kAwaitingDevice = "Switch Quarn to D/L mode and connect it to your computer.";
inline constexpr std::string_view kDeviceReady = "Quarn connected!";
inline constexpr std::string_view kUpdateButton = "Update Quarn Now!";
inline constexpr std::string_view kDownloadNotStarted = "Download not started.";
inline constexpr std::string_view kUpdateNotStarted = "Update not started.";
inline constexpr std::string_view kDownloading = "Downloading updates from the Internet...";
inline constexpr std::string_view kDownloadComplete = "Download complete!";
inline constexpr std::string_view kUpdating = "Updating your Quarn with latest updates...";
inline constexpr std::string_view kUpdateComplete = "Update complete!";
inline constexpr std::string_view kFinished = "Quarn successfully updated!";
inline constexpr std::string_view kDoneButton = "Done!";

// quarn-update --file and --save: the update comes from a file, or goes into one.
inline constexpr std::string_view kReadingFile = "Reading the update file...";
inline constexpr std::string_view kFileRead = "Update file read!";
inline constexpr std::string_view kFileNotUsed = "The update file could not be used; nothing was written to the Quarn.";
inline constexpr std::string_view kNotSaved = "The update could not be downloaded; nothing was saved.";
inline constexpr std::string_view kDigestMismatch =
    "The update does not have the SHA-256 digest given with --sha256, so it was not used.";

// Shown in the device-write line when a transfer failed.
inline constexpr std::string_view kUpdateFailed = "Update failed.";
// Shown in the status line when a worker thread could not be started.
inline constexpr std::string_view kDownloadNotStartable = "The download could not be started. Try again.";
inline constexpr std::string_view kUpdateNotStartable = "The update could not be started. Try again.";
// Shown when the user tries to close the window while the device is being written.
inline constexpr std::string_view kCloseRefused =
    "The Quarn is being updated. Please wait until the update is complete: "
    "closing now could leave the Quarn unusable.";

// Shown once when the program is asked to end (a signal, a logout) while the Quarn is
// written: the write goes on, and the program ends when it is over.
inline constexpr std::string_view kEndDeferred =
    "The Quarn is being written: the program will end as soon as the update is complete.";
// The reason Windows shows while shutdown or logout waits for the write.
inline constexpr std::string_view kShutdownBlockReason =
    "Writing an update into the Quarn. Switching off now could leave it unusable.";

// The status-line text for a failed transfer; short enough for the one-line status.
constexpr std::string_view UpdateFailureText(UpdateResult result)
{
    switch (result) {
    case UpdateResult::Success: return kFinished;
    case UpdateResult::PipeNotOpened: return "Update failed: the Quarn could not be opened.";
    case UpdateResult::WriteFailed: return "Update failed: the Quarn did not accept the update.";
    case UpdateResult::ShortWrite: return "Update failed: the Quarn took only part of the update.";
    case UpdateResult::UpdateTooShort: return "Update failed: the downloaded update is too short.";
    case UpdateResult::DeviceGone: return "Update failed: the Quarn was disconnected.";
    case UpdateResult::AccessDenied: return "Update failed: no permission to write to the Quarn.";
    case UpdateResult::AnotherUpdater:
        return "Another updater is writing this Quarn. Wait until it has finished, then try again.";
    case UpdateResult::StoppedAnswering: return "Update failed: the Quarn stopped answering.";
    }
    return "Update failed.";
}

}  // namespace texts
