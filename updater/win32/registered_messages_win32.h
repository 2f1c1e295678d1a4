#pragma once

#include <windows.h>

#include <optional>

#include "core/notifications.h"

// The numbers of the six worker notifications, registered by name during static
// initialisation, in the order of kNotificationNames, before any window exists. Written
// once and then only read, by every thread. A failed registration leaves 0.
extern UINT UWM_DOWNLOAD_BEGIN;
extern UINT UWM_DOWNLOAD_PROGRESS;
extern UINT UWM_DOWNLOAD_COMPLETE;
extern UINT UWM_UPDATE_BEGIN;
extern UINT UWM_UPDATE_PROGRESS;
extern UINT UWM_UPDATE_COMPLETE;

// The message number of a notification.
UINT UpdaterMessage(Notification notification);

// False when any of the six could not be registered.
bool UpdaterMessagesRegistered();
