#pragma once

#include <string_view>

#include "notifications.h"

// Marks a text for the translation catalogue (lupdate reads it as a tr() text of the
// context "texts"). The text itself stays the English one everywhere in the program:
// the Qt front ends translate it at the moment they show it, and the other front ends
// show it as it is.
#define QUARN_TEXT(text) text

// The texts the user reads, shared by every front end.
namespace texts {

// Spelled so that lupdate files the texts under the context "texts".
using Text = std::string_view;

inline constexpr Text kWindowTitle = QUARN_TEXT("Quarn Updater");
inline constexpr Text kAwaitingDevice = QUARN_TEXT("Switch Quarn to D/L mode and connect it to your computer.");
inline constexpr Text kDeviceReady = QUARN_TEXT("Quarn connected!");
inline constexpr Text kUpdateButton = QUARN_TEXT("Update Quarn Now!");
inline constexpr Text kDownloadNotStarted = QUARN_TEXT("Download not started.");
inline constexpr Text kUpdateNotStarted = QUARN_TEXT("Update not started.");
inline constexpr Text kDownloading = QUARN_TEXT("Downloading updates from the Internet...");
inline constexpr Text kDownloadComplete = QUARN_TEXT("Download complete!");
inline constexpr Text kUpdating = QUARN_TEXT("Updating your Quarn with latest updates...");
inline constexpr Text kUpdateComplete = QUARN_TEXT("Update complete!");
inline constexpr Text kFinished = QUARN_TEXT("Quarn successfully updated!");
inline constexpr Text kDoneButton = QUARN_TEXT("Done!");

// quarn-update's labels of its two progress bars.
inline constexpr Text kDownloadBarLabel = QUARN_TEXT("Download");
inline constexpr Text kUpdateBarLabel = QUARN_TEXT("Update");

// The button that closes a message box (the Windows build leaves it to the system).
inline constexpr Text kOkButton = QUARN_TEXT("OK");

// quarn-update --file and --save: the update comes from a file, or goes into one.
inline constexpr Text kReadingFile = QUARN_TEXT("Reading the update file...");
inline constexpr Text kFileRead = QUARN_TEXT("Update file read!");
inline constexpr Text kFileNotUsed = QUARN_TEXT("The update file could not be used; nothing was written to the Quarn.");
inline constexpr Text kNotSaved = QUARN_TEXT("The update could not be downloaded; nothing was saved.");
inline constexpr Text kDigestMismatch =
    QUARN_TEXT("The update does not have the SHA-256 digest given with --sha256, so it was not used.");

// Shown in the device-write line when a transfer failed.
inline constexpr Text kUpdateFailed = QUARN_TEXT("Update failed.");
// Shown in the status line when a worker thread could not be started.
inline constexpr Text kDownloadNotStartable = QUARN_TEXT("The download could not be started. Try again.");
inline constexpr Text kUpdateNotStartable = QUARN_TEXT("The update could not be started. Try again.");
// Shown when the user tries to close the window while the device is being written.
inline constexpr Text kCloseRefused =
    QUARN_TEXT("The Quarn is being updated. Please wait until the update is complete: "
    "closing now could leave the Quarn unusable.");

// Shown once when the program is asked to end (a signal, a logout) while the Quarn is
// written: the write goes on, and the program ends when it is over.
inline constexpr Text kEndDeferred =
    QUARN_TEXT("The Quarn is being written: the program will end as soon as the update is complete.");
// The reason Windows shows while shutdown or logout waits for the write.
inline constexpr Text kShutdownBlockReason =
    QUARN_TEXT("Writing an update into the Quarn. Switching off now could leave it unusable.");

// Shown in the status line while waiting, when the Quarn on the USB bus may not be opened.
inline constexpr Text kNoAccessToDevice =
    QUARN_TEXT("The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules "
               "(cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).");

// quarn-update's summary of a failed attempt, by where the window logic ended.
inline constexpr Text kNothingDownloaded =
    QUARN_TEXT("The update could not be downloaded; nothing was written to the Quarn.");
inline constexpr Text kDisconnectedBeforeWrite =
    QUARN_TEXT("The Quarn was disconnected before the update could be written; nothing was written to it. "
               "Connect it in D/L mode and try again.");
inline constexpr Text kNoDeviceFound = QUARN_TEXT("no Quarn found within %1 s. %2");

// Why a download failed, in its message box. %1, %2... are filled in by texts::Fill
// (text_pattern.h) and are numbers, addresses or words of the server, never translated.
inline constexpr Text kHttpStatus = QUARN_TEXT("HTTP Status Code %1");
inline constexpr Text kServerErrorWithoutText =
    QUARN_TEXT("The update server reported an error (HTTP Status Code 500) but gave no reason.");
inline constexpr Text kNetworkError = QUARN_TEXT("The download failed with network error %1.");
inline constexpr Text kNoLength =
    QUARN_TEXT("The update server did not announce the size of the update (no Content-Length), "
               "so the download was stopped.");
inline constexpr Text kTooLarge =
    QUARN_TEXT("The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.");
inline constexpr Text kNoMemory =
    QUARN_TEXT("There is not enough memory to download the update (%1 bytes).");
inline constexpr Text kEndedEarly = QUARN_TEXT("The download ended early: %1 of %2 bytes arrived.");
inline constexpr Text kTooLong =
    QUARN_TEXT("The update server sent more than the %1 bytes it announced, so the download was stopped.");
inline constexpr Text kCancelled = QUARN_TEXT("The download was cancelled.");
inline constexpr Text kStalledOneSecond =
    QUARN_TEXT("The download was too slow: nothing arrived from the update server for %1 second.");
inline constexpr Text kStalledSeconds =
    QUARN_TEXT("The download was too slow: nothing arrived from the update server for %1 seconds.");
// %1 is the network library's own reason, in English.
inline constexpr Text kUntrustedServer =
    QUARN_TEXT("The update server's certificate was not accepted, so nothing was downloaded: %1.");
inline constexpr Text kNotHttp = QUARN_TEXT("The answer from the update server is not HTTP: %1.");
inline constexpr Text kProxyRefused =
    QUARN_TEXT("The proxy refused to connect to the update server (it answered %1).");
inline constexpr Text kNoCertificateStore =
    QUARN_TEXT("The system's certificate store (%1) is missing, so the https:// update server cannot be checked "
               "and nothing was downloaded. Install the ca-certificates package.");

// Every text above with parts to fill in, for the front ends that translate.
inline constexpr Text kPatterns[] = {
    kNoDeviceFound, kHttpStatus, kNetworkError, kTooLarge, kNoMemory, kEndedEarly, kTooLong, kStalledOneSecond,
    kStalledSeconds, kUntrustedServer, kNotHttp, kProxyRefused, kNoCertificateStore,
};

// The status-line text for a failed transfer; short enough for the one-line status.
constexpr Text UpdateFailureText(UpdateResult result)
{
    switch (result) {
    case UpdateResult::Success: return kFinished;
    case UpdateResult::PipeNotOpened: return QUARN_TEXT("Update failed: the Quarn could not be opened.");
    case UpdateResult::WriteFailed: return QUARN_TEXT("Update failed: the Quarn did not accept the update.");
    case UpdateResult::ShortWrite: return QUARN_TEXT("Update failed: the Quarn took only part of the update.");
    case UpdateResult::UpdateTooShort: return QUARN_TEXT("Update failed: the downloaded update is too short.");
    case UpdateResult::DeviceGone: return QUARN_TEXT("Update failed: the Quarn was disconnected.");
    case UpdateResult::AccessDenied: return QUARN_TEXT("Update failed: no permission to write to the Quarn.");
    case UpdateResult::AnotherUpdater:
        return QUARN_TEXT("Another updater is writing this Quarn. Wait until it has finished, then try again.");
    case UpdateResult::StoppedAnswering: return QUARN_TEXT("Update failed: the Quarn stopped answering.");
    }
    return QUARN_TEXT("Update failed.");
}

}  // namespace texts
