/*
 * Turns notification names into window message numbers during static initialisation, keeps them in
 * globals, and looks them up again for senders such as WindowNotifier::send.
 */
#include "win32/registered_messages_win32.h"

#include <string>

namespace {

UINT Register(Notification notification)
{
    const std::string_view name = NotificationName(notification);
    // The copy also supplies the terminating NUL that the call below needs and a string_view does
    // not promise.
    const std::wstring wide(name.begin(), name.end());  // the names are plain ASCII
    return RegisterWindowMessageW(wide.c_str());
}

}  // namespace

// Defined in this one file so that they are registered in this order.
UINT UWM_DOWNLOAD_BEGIN = Register(Notification::DownloadBegin);
UINT UWM_DOWNLOAD_PROGRESS = Register(Notification::DownloadProgress);
UINT UWM_DOWNLOAD_COMPLETE = Register(Notification::DownloadComplete);
UINT UWM_UPDATE_BEGIN = Register(Notification::UpdateBegin);
UINT UWM_UPDATE_PROGRESS = Register(Notification::UpdateProgress);
UINT UWM_UPDATE_COMPLETE = Register(Notification::UpdateComplete);

UINT UpdaterMessage(Notification notification)
{
    // Reads the globals at call time, so another file's static initialiser could still get 0 here.
    switch (notification) {
    case Notification::DownloadBegin: return UWM_DOWNLOAD_BEGIN;
    case Notification::DownloadProgress: return UWM_DOWNLOAD_PROGRESS;
    case Notification::DownloadComplete: return UWM_DOWNLOAD_COMPLETE;
    case Notification::UpdateBegin: return UWM_UPDATE_BEGIN;
    case Notification::UpdateProgress: return UWM_UPDATE_PROGRESS;
    case Notification::UpdateComplete: return UWM_UPDATE_COMPLETE;
    }
    // Reached only by a value no case names; 0 is WM_NULL, which windows ignore.
    return 0;
}

bool UpdaterMessagesRegistered()
{
    // Registered numbers lie in 0xC000 to 0xFFFF, so 0 can only mean failure.
    return UWM_DOWNLOAD_BEGIN != 0 && UWM_DOWNLOAD_PROGRESS != 0 && UWM_DOWNLOAD_COMPLETE != 0 &&
           UWM_UPDATE_BEGIN != 0 && UWM_UPDATE_PROGRESS != 0 && UWM_UPDATE_COMPLETE != 0;
}
