#pragma once

#include <string_view>

#include "core/message.h"
#include "core/notifications.h"

// Marks a text for the translation catalogue (lupdate reads it as a tr() text of the
// context "texts", by the namespace below) and makes it a texts::Text: its English words
// are its identity. The program passes it on as a texts::Message, with its parts, to the
// front end that shows it, which translates it there.
#define QUARN_TEXT(text) ::texts::Text(text)

// The texts the user reads, shared by every front end.
namespace texts {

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
// The Windows window cannot hear from its workers without the messages it registers.
inline constexpr Text kMessagesNotRegistered =
    QUARN_TEXT("Quarn Updater cannot start: Windows did not register the messages its window needs.");
// Said when the window starts after a write that went on to its end without its window
// (it was closed, ended or crashed meanwhile): %1 is when the write ended, %2 the window's
// text for how it ended (one of UpdateFailureText's).
inline constexpr Text kLastWriteFinishedAlone =
    QUARN_TEXT("The last update of the Quarn went on after its window had gone, and ended at %1 (UTC): %2");

// Shown in the status line while waiting, when the Quarn on the USB bus may not be opened.
inline constexpr Text kNoAccessToDevice =
    QUARN_TEXT("The Quarn is connected but this user may not open it. Install the udev rule 70-quarn.rules "
               "(cmake --install, or copy it to /etc/udev/rules.d/ and replug the Quarn).");

// quarn-update's summary of a failed attempt, by the state the updater's state machine ended in.
inline constexpr Text kNothingDownloaded =
    QUARN_TEXT("The update could not be downloaded; nothing was written to the Quarn.");
inline constexpr Text kDisconnectedBeforeWrite =
    QUARN_TEXT("The Quarn was disconnected before the update could be written; nothing was written to it. "
               "Connect it in D/L mode and try again.");
inline constexpr Text kNoDeviceFound = QUARN_TEXT("no Quarn found within %1 s. %2");

// Why a download failed, in its message box. %1, %2... are the parts of the texts::Message
// (message.h): numbers, addresses or words of the server, never translated.
inline constexpr Text kHttpStatus = QUARN_TEXT("HTTP Status Code %1");
inline constexpr Text kServerErrorWithoutText =
    QUARN_TEXT("The update server reported an error (HTTP Status Code 500) but gave no reason.");
inline constexpr Text kNetworkError = QUARN_TEXT("The download failed with network error %1.");
inline constexpr Text kNoLength =
    QUARN_TEXT("The update server did not announce the size of the update (no Content-Length), "
               "so the download was stopped.");
inline constexpr Text kTooLarge =
    QUARN_TEXT("The update server announced an update of %1 bytes, more than the %2 bytes that can be downloaded.");
inline constexpr Text kNoMemory = QUARN_TEXT("There is not enough memory to download the update (%1 bytes).");
inline constexpr Text kUpdateNotSealed =
    QUARN_TEXT("The update could not be protected against changes in memory, so it was not used.");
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
inline constexpr Text kProxyRefused = QUARN_TEXT("The proxy refused to connect to the update server (it answered %1).");
// The network library's session or request could not be made, or the calls came in an
// order the download never uses: the user sees why the download did not happen.
inline constexpr Text kSessionNotOpened = QUARN_TEXT("The network session could not be opened.");
inline constexpr Text kNoSession = QUARN_TEXT("No network session is open.");
inline constexpr Text kNoConnection = QUARN_TEXT("No connection to the update server is open.");
inline constexpr Text kOnlyGet = QUARN_TEXT("Only GET requests are made.");
inline constexpr Text kTargetNotValid = QUARN_TEXT("The request target \"%1\" is not valid.");
inline constexpr Text kRequestNotOpened = QUARN_TEXT("The request could not be opened.");
inline constexpr Text kNoRequest = QUARN_TEXT("No request is open.");
inline constexpr Text kNoAnswer = QUARN_TEXT("The update server closed the connection without an answer.");
inline constexpr Text kRequestNotSent = QUARN_TEXT("No request has been sent.");
inline constexpr Text kNoCertificateStore =
    QUARN_TEXT("The system's certificate store (%1) is missing, so the https:// update server cannot be checked "
               "and nothing was downloaded. Install the ca-certificates package.");

// The maker's signature, checked when the maker's key is set (UpdateKey). %1 says where
// the signature was read: the update server's X-Quarn-Signature header, or the signature
// file beside an update file.
inline constexpr Text kSignatureMissing =
    QUARN_TEXT("The update carries no signature (%1), but the maker's key (UpdateKey) is set, so the update "
               "was not used.");
inline constexpr Text kSignatureNotBase64 =
    QUARN_TEXT("The update's signature (%1) is not base64, so the update was not used.");
inline constexpr Text kSignatureMalformed =
    QUARN_TEXT("The update's signature (%1) is not an ECDSA signature in DER form, so the update was not used.");
inline constexpr Text kSignatureWrong =
    QUARN_TEXT("The update's signature (%1) does not match the update and the maker's key (UpdateKey): the "
               "update was changed on its way, or signed with another key, so it was not used.");
inline constexpr Text kSignatureUncheckable =
    QUARN_TEXT("The maker's key (UpdateKey) is set, but this Windows cannot check signatures (it lacks CNG, "
               "the cryptography of Windows Vista and later), so the update was not used.");
inline constexpr Text kSignatureFileUnreadable =
    QUARN_TEXT("The update file's signature %1 cannot be read (%2), but the maker's key (UpdateKey) is set, so "
               "the update file was not used.");

// The download's redirects, encodings and digests. %1... are the server's words.
inline constexpr Text kTooManyRedirects =
    QUARN_TEXT("The update server redirected the download more than %1 times in a row, so it was stopped "
               "(a redirect loop).");
inline constexpr Text kRedirectToPlainHttp =
    QUARN_TEXT("The update server redirected the secure (https) download to an address without https (%1), "
               "so it was stopped.");
inline constexpr Text kRedirectNotHttp =
    QUARN_TEXT("The update server redirected the download to an address that is not http or https (%1), "
               "so it was stopped.");
inline constexpr Text kRedirectUnreadable =
    QUARN_TEXT("The update server redirected the download to an address that cannot be read (%1), "
               "so it was stopped.");
inline constexpr Text kEncoded =
    QUARN_TEXT("The update server sent the update encoded (Content-Encoding: %1), not as the update itself, "
               "so the download was stopped and nothing was written.");
inline constexpr Text kTwoLengths =
    QUARN_TEXT("The update server announced two different sizes for the update (Content-Length %1 and %2), "
               "so the download was stopped and nothing was written.");
inline constexpr Text kUnreadableDigest =
    QUARN_TEXT("The update server sent a %1 header that cannot be read (\"%2\"), so the update could not be "
               "checked and was not used.");
inline constexpr Text kDigestDiffers =
    QUARN_TEXT("The update did not arrive intact: its SHA-256 digest differs from the one in the update "
               "server's %1 header, so it was not used.");
inline constexpr Text kSha512DigestDiffers =
    QUARN_TEXT("The update did not arrive intact: its SHA-512 digest differs from the one in the update "
               "server's %1 header, so it was not used.");
// Said, not failed: the update is still checked by its length and any other digest.
inline constexpr Text kDigestUnchecked =
    QUARN_TEXT("The update server's %1 header gives a digest of the update in %2, which this updater cannot "
               "check, so the update was not checked against it.");

// An answer that is not an update, or whose framing the server got wrong. %1 is what the
// server sent (a media type, a header's value, a number of bytes).
inline constexpr Text kTextAnswer =
    QUARN_TEXT("The update server sent a text page (%1) instead of the update, so the download was stopped and "
               "nothing was written. A network that wants you to sign in first (in a hotel, say) answers this way: "
               "sign in with a web browser, then try again.");
inline constexpr Text kPartialAnswer =
    QUARN_TEXT("The update server sent only part of a file (Content-Range: %1) instead of the whole update, so "
               "the download was stopped and nothing was written.");
inline constexpr Text kUnreadableRange =
    QUARN_TEXT("The update server sent a Content-Range that cannot be read (\"%1\"), so the answer may hold only "
               "part of the update; the download was stopped and nothing was written.");
inline constexpr Text kUnreadableLength =
    QUARN_TEXT("The update server announced the size of the update in a Content-Length that is not a number of "
               "bytes (\"%1\"), so the download was stopped and nothing was written.");
inline constexpr Text kTransferCoded =
    QUARN_TEXT("The update server sent the update in pieces (Transfer-Encoding: %1), which it may not do in "
               "answer to the updater's HTTP/1.0 request, so the download was stopped and nothing was written.");
inline constexpr Text kHeadTooLarge =
    QUARN_TEXT("The update server's answer has more than %1 bytes of header lines, too many to be read, so the "
               "download was stopped.");

// The settings checked at start-up. %1 is where the setting was found, %2 its value, and
// the last part what it must hold (one of the kMustBe texts).
inline constexpr Text kSettingWrong = QUARN_TEXT("The setting %1 is \"%2\", but it must be %3.");
inline constexpr Text kSettingIsList =
    QUARN_TEXT("The setting %1 is \"%2\", a list (a value with a comma must be in double quotes), "
               "but it must be %3.");
// Windows: a value in the registry of a type that holds no text (%2: REG_DWORD, REG_BINARY...);
// for a number setting, a type that holds neither text nor a number (REG_BINARY...).
inline constexpr Text kSettingWrongType = QUARN_TEXT(
    "The setting %1 is a registry value of type %2, but it must be a text value (REG_SZ or REG_EXPAND_SZ) holding %3.");
inline constexpr Text kSettingWrongTypeNumber =
    QUARN_TEXT("The setting %1 is a registry value of type %2, but it must be a number (REG_DWORD or REG_QWORD) or a "
               "text value (REG_SZ or REG_EXPAND_SZ) holding %3.");
inline constexpr Text kSettingFolderMissing =
    QUARN_TEXT("The setting %1 is \"%2\", which does not exist, but it must be %3.");
inline constexpr Text kSettingNotFolder =
    QUARN_TEXT("The setting %1 is \"%2\", which is not a folder, but it must be %3.");
inline constexpr Text kSettingFolderUnreadable =
    QUARN_TEXT("The setting %1 is \"%2\", which cannot be read (%3), but it must be %4.");
inline constexpr Text kMustBeServer =
    QUARN_TEXT("a host name with an optional port (host[:port]), which may start with http:// or https://");
inline constexpr Text kMustBeFolder = QUARN_TEXT("an existing folder that this user can read");
inline constexpr Text kMustBeUsbIds = QUARN_TEXT("USB identifiers as vvvv:pppp[,vvvv:pppp...] in hexadecimal");
inline constexpr Text kMustBeUpdateKey =
    QUARN_TEXT("an ECDSA P-256 public key: the base64 of its DER SubjectPublicKeyInfo, as "
               "openssl pkey -pubout -outform DER | base64 -w0 prints it");
inline constexpr Text kMustBeSeconds = QUARN_TEXT("a whole number of seconds from 1 to %1");
inline constexpr Text kSettingsFileUnreadable =
    QUARN_TEXT("The settings file %1 cannot be read (%2), so none of its settings can be used.");
inline constexpr Text kServerSettingInvalid =
    QUARN_TEXT("The update server setting \"%1\" is not valid: it must be a host name with an optional port "
               "(host[:port]), which may start with http:// or https://.");
inline constexpr Text kUsbIdsInvalid =
    QUARN_TEXT("The UsbIds setting \"%1\" is not valid at \"%2\": write vvvv:pppp pairs in hexadecimal, "
               "separated by commas. No Quarn is looked for.");
// The simulated Quarns' folder (quarn-sim) may not be opened.
inline constexpr Text kNoAccessToSimulator = QUARN_TEXT("No permission to open %1: %2.");
// A simulated Quarn that another user could have put there is never written: %1 is the
// folder or the Quarn, %2 the owner's user id or the folder's mode.
inline constexpr Text kSimFolderNotOwned =
    QUARN_TEXT("The folder of simulated Quarns %1 belongs to another user (uid %2), so no Quarn in it is used: it "
               "must belong to this user or to root.");
inline constexpr Text kSimFolderWritable =
    QUARN_TEXT("The folder of simulated Quarns %1 may be written by other users (mode %2), so no Quarn in it is "
               "used: only its owner may write to it.");
inline constexpr Text kSimQuarnNotOwned =
    QUARN_TEXT("The simulated Quarn %1 belongs to another user (uid %2), so it is not used: it must belong to this "
               "user or to root.");

// quarn-update --file and --save. %1 is the file's path; a system's reason is English.
inline constexpr Text kFileCannotBeOpened = QUARN_TEXT("The update file %1 cannot be opened: %2.");
inline constexpr Text kFileCannotBeRead = QUARN_TEXT("The update file %1 cannot be read: %2.");
inline constexpr Text kFileNotAFile = QUARN_TEXT("The update file %1 is not a file.");
inline constexpr Text kFileTooShort =
    QUARN_TEXT("The update file %1 holds %2 bytes, fewer than the %3 bytes of an update's header block.");
inline constexpr Text kFileTooLong =
    QUARN_TEXT("The update file %1 holds %2 bytes, more than the %3 bytes an update can have.");
inline constexpr Text kFileNoMemory = QUARN_TEXT("There is not enough memory to read the update file (%1 bytes).");
inline constexpr Text kFileReadFailed = QUARN_TEXT("The update file %1 could not be read: %2.");
inline constexpr Text kFileEndedEarly = QUARN_TEXT("The update file %1 ended early: %2 of %3 bytes could be read.");
inline constexpr Text kNotSavedAs = QUARN_TEXT("The update could not be saved as %1 (%2: %3).");
inline constexpr Text kSaveNoNewFile = QUARN_TEXT("a new file beside it could not be made");
inline constexpr Text kSaveNoPermissions = QUARN_TEXT("its permissions could not be set");
inline constexpr Text kSaveWriteFailed = QUARN_TEXT("writing failed");
inline constexpr Text kSaveFlushFailed = QUARN_TEXT("flushing to the disk failed");
inline constexpr Text kSaveCloseFailed = QUARN_TEXT("closing failed");
inline constexpr Text kSaveRenameFailed = QUARN_TEXT("renaming failed");
inline constexpr Text kDownloadedTooShort =
    QUARN_TEXT("The downloaded update holds %1 bytes, fewer than the %2 bytes of an update's header block; "
               "it was not saved.");
inline constexpr Text kSaved = QUARN_TEXT("The update was saved as %1 (%2 bytes).");
// --save PATH that the update may not replace, found before the download; %2 (or %3) is
// one of the kinds below.
inline constexpr Text kSaveTargetNotAFile =
    QUARN_TEXT("The update was not downloaded: %1 is %2, not a file, and --save replaces only a file.");
inline constexpr Text kSaveLinkTargetNotAFile =
    QUARN_TEXT("The update was not downloaded: %1 leads to %2, which is %3, not a file, and --save replaces only "
               "a file.");
inline constexpr Text kSaveKindFolder = QUARN_TEXT("a folder");
inline constexpr Text kSaveKindDevice = QUARN_TEXT("a device");
inline constexpr Text kSaveKindFifo = QUARN_TEXT("a named pipe (FIFO)");
inline constexpr Text kSaveKindSocket = QUARN_TEXT("a socket");
// Further reasons in kNotSavedAs.
inline constexpr Text kSaveNoFolder = QUARN_TEXT("its folder could not be found");
inline constexpr Text kSaveLinkNoFolder = QUARN_TEXT("it leads to %1, whose folder could not be found");
inline constexpr Text kSaveNameNotFollowed = QUARN_TEXT("its name could not be followed");

// The update history (quarn-update --history). %1 is the history file's path; a system's
// reason is English.
inline constexpr Text kHistoryNotWritten = QUARN_TEXT("The update history %1 could not be written: %2.");
// The window started where no display can be opened (over ssh, from a service).
inline constexpr Text kNoDisplay =
    QUARN_TEXT("No display could be opened, so the window cannot be shown. In a terminal, quarn-update updates a "
               "Quarn without one.");
// The window's part that downloads and writes updates (installed beside the writer) could
// not be loaded. %1 is the system's reason, in English.
inline constexpr Text kUpdatePartMissing =
    QUARN_TEXT("This installation of Quarn Updater is incomplete, so it cannot update a Quarn: %1. Please "
               "reinstall Quarn Updater.");
inline constexpr Text kHistoryEmpty = QUARN_TEXT("No update has been written yet: there is no history in %1.");
inline constexpr Text kHistoryUnreadable = QUARN_TEXT("The update history %1 cannot be read: %2.");
inline constexpr Text kHistoryLineUnreadable =
    QUARN_TEXT("Line %1 of the update history %2 cannot be read, so it was left out.");
// One write: its time, the window's text for it, which Quarn, the update's size and
// SHA-256, and where the update came from (one of the kHistoryFrom texts).
inline constexpr Text kHistoryEntry = QUARN_TEXT("%1  %2  (Quarn %3; %4 bytes, SHA-256 %5; from %6)");
inline constexpr Text kHistoryFromServer = QUARN_TEXT("the update server %1");
inline constexpr Text kHistoryFromFile = QUARN_TEXT("the file %1");
inline constexpr Text kHistoryFinishedAlone =
    QUARN_TEXT("The write went on to its end after the window or terminal that started it had gone.");
inline constexpr Text kHistorySignatureChecked = QUARN_TEXT("Its signature was checked with the maker's key.");

// quarn-update's command line: its --help text, and what is wrong with a command line.
inline constexpr Text kCliUsage =
    QUARN_TEXT("Usage: quarn-update [--wait SECONDS] [--file PATH | --save PATH] [--sha256 HEX] [--json]\n"
               "       quarn-update --history [--json]\n"
               "\n"
               "Downloads the latest update from the update server and writes it into the\n"
               "attached Quarn (in D/L mode), showing the progress of both steps.\n"
               "\n"
               "  --wait SECONDS  how long to wait for a Quarn to be attached (default 60)\n"
               "  --file PATH     write this update file into the Quarn; no server is contacted\n"
               "  --save PATH     download the update (with every check) and save it as PATH;\n"
               "                  no Quarn is looked for or written\n"
               "  --sha256 HEX    the update must have this SHA-256 digest (64 hexadecimal digits);\n"
               "                  checked before anything is written or saved\n"
               "  --history       print the update history: every write into a Quarn, newest last\n"
               "  --json          print one JSON object per line for every event, for scripts\n"
               "  --help          show this text\n"
               "\n"
               "Settings: QUARN_UPDATE_SERVER (host[:port]), QUARN_SIM_DIR (look for simulated\n"
               "Quarns in this folder instead of on the USB bus), QUARN_USB_IDS (vvvv:pppp[,...]:\n"
               "the USB identifiers of a Quarn), QUARN_STALL_SECONDS, QUARN_WRITE_STALL_SECONDS,\n"
               "QUARN_UPDATE_KEY (the maker's public key: only updates it signed are used);\n"
               "otherwise the stored settings. Every setting is checked before anything starts.\n"
               "Exit status: 0 when the update was written (or saved), 1 when it failed, 2 when\n"
               "no Quarn was found in time, 64 on a wrong command line, 78 when a setting is wrong,\n"
               "128 + N after signal N (SIGTERM, SIGHUP, SIGINT, SIGQUIT) that came while the Quarn\n"
               "was written: the write goes on to its end, and only then does the program end.\n");
inline constexpr Text kWaitNeedsSeconds = QUARN_TEXT("--wait needs a whole number of seconds from 0 to 86400");
inline constexpr Text kNeedsFileName = QUARN_TEXT("%1 needs a file name");
inline constexpr Text kSha256NeedsDigest =
    QUARN_TEXT("--sha256 needs the update's SHA-256 digest as 64 hexadecimal digits");
inline constexpr Text kUnexpectedArgument = QUARN_TEXT("unexpected argument '%1'");
inline constexpr Text kRepeatedOption = QUARN_TEXT("%1 may be given only once");
inline constexpr Text kFileWithSave =
    QUARN_TEXT("--file and --save cannot be used together: --file writes a saved update into a Quarn");
inline constexpr Text kHistoryWithOthers =
    QUARN_TEXT("--history goes alone (or with --json): it prints the history and writes nothing");

// Several Quarns: --list, --device, --all. The usage's part for them follows the usage
// above wherever it is shown. %1... are ids, serials and counts, never translated.
inline constexpr Text kCliUsageSeveralQuarns =
    QUARN_TEXT("Several Quarns:\n"
               "       quarn-update --list [--json]\n"
               "       quarn-update --device ID | --all [--wait SECONDS] [--file PATH] [--sha256 HEX] [--json]\n"
               "\n"
               "  --list          list the Quarns attached, one a line: its id, where it is, and\n"
               "                  its serial where it has one\n"
               "  --device ID     write only the Quarn with this id (or serial), waiting for it\n"
               "  --all           wait for a Quarn, download (or read) the update once, then write\n"
               "                  every Quarn attached at that moment, all at once; exit status 0\n"
               "                  only when every one was written, 1 when any was not\n");
inline constexpr Text kListGoesAlone =
    QUARN_TEXT("--list goes alone (or with --json): it lists the Quarns attached and writes nothing");
inline constexpr Text kDeviceNeedsId = QUARN_TEXT("--device needs the id or the serial of a Quarn, as --list shows it");
inline constexpr Text kDeviceWithAll =
    QUARN_TEXT("--device and --all cannot be used together: --device writes one Quarn, --all every one");
inline constexpr Text kSaveWritesNoQuarn =
    QUARN_TEXT("--save writes no Quarn, so it cannot be used with --device or --all");
inline constexpr Text kNoQuarnAttached = QUARN_TEXT("No Quarn is attached.");
inline constexpr Text kListedSerial = QUARN_TEXT("serial %1");
inline constexpr Text kUnknownDevice =
    QUARN_TEXT("no Quarn with the id or serial %1 appeared within %2 s. The Quarns attached are: %3.");
inline constexpr Text kUnknownDeviceNoneAttached =
    QUARN_TEXT("no Quarn with the id or serial %1 appeared within %2 s, and no Quarn is attached.");
inline constexpr Text kQuarnResult = QUARN_TEXT("Quarn %1: %2");
inline constexpr Text kQuarnsUpdated = QUARN_TEXT("%1 of %2 Quarns updated.");
// Without --device, more than one Quarn attached: none is guessed. %1 how many, %2 each
// one's id (and serial).
inline constexpr Text kSeveralQuarnsAttached =
    QUARN_TEXT("%1 Quarns are attached (%2): say which one to write with --device ID, or write them all with --all");
// With --json, the outcome of a run that an ending signal (%1: SIGTERM, SIGHUP, SIGINT,
// SIGQUIT) ended before any write began.
inline constexpr Text kEndedBeforeWrite =
    QUARN_TEXT("Ended by %1 before the write began: nothing was written to the Quarn.");

// What a screen reader says of the window's controls beside what they show: the picture,
// the two bars, and the status line (whose name is the text it shows).
inline constexpr Text kPictureName = QUARN_TEXT("Quarn with its switch set to D/L");
inline constexpr Text kPictureDescription =
    QUARN_TEXT("The side of the Quarn: the ENTER key, the PORT socket, and the slide switch in its D/L position.");
// The download bar's accessible name is its label: one text in the catalogue.
inline constexpr Text kDownloadBarName = kDownloadBarLabel;
inline constexpr Text kDownloadBarDescription = QUARN_TEXT("How much of the update has been downloaded.");
inline constexpr Text kUpdateBarName = QUARN_TEXT("Writing to the Quarn");
inline constexpr Text kUpdateBarDescription = QUARN_TEXT("How much of the update has been written into the Quarn.");
inline constexpr Text kStatusDescription = QUARN_TEXT("What the updater is doing, or what to do next.");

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
    case UpdateResult::WriterNotStarted:
        return QUARN_TEXT("Update failed: the program that writes the Quarn could not be started.");
    case UpdateResult::WriterEnded:
        return QUARN_TEXT("Update failed: the program writing the Quarn ended before it could say how the write "
                          "ended.");
    }
    return QUARN_TEXT("Update failed.");
}

// The window's text for a write as the update history keeps it, in English, back as the
// catalogue text it is; a text that is none of them (a line written by hand) as words.
inline Message UpdateOutcomeText(std::string_view kept)
{
    for (auto result = static_cast<std::uint32_t>(UpdateResult::Success);
         result <= static_cast<std::uint32_t>(UpdateResult::WriterEnded); ++result) {
        const Text text = UpdateFailureText(static_cast<UpdateResult>(result));
        if (text == kept) return text;
    }
    if (kUpdateFailed == kept) return kUpdateFailed;
    return Message::Outside(std::string(kept));
}

}  // namespace texts
