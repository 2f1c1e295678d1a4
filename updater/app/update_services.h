#pragma once

#include <functional>
#include <string_view>

#include "app/dialog_controls.h"
#include "app/settings.h"
#include "app/termination_deferral.h"
#include "core/notifications.h"

// What a window hands the part of the updater that only an update needs (the download,
// its checks, the device bus, the writer and the sleep inhibitor), which lives in a module
// of its own so that the window paints before any of their libraries is loaded.
struct UpdateServicesContext {
    const UpdaterSettings& settings;
    Notifier& notifier;
    // When not null, holds the program's end back while the device is written.
    TerminationDeferral* deferral = nullptr;
    // Told of an update history that could not be written: its path and the reason.
    std::function<void(std::string_view path, std::string_view reason)> historyProblem;
};

// The window's services as the module makes them.
class UpdateServices : public UpdaterServices {
public:
    // Asks a running download to stop and waits for every worker to end. Call after the
    // notifier no longer delivers, so that no worker waits for the window.
    virtual void stop() = 0;
};

// The one function the module exports: the services wired from `context`, or null when
// they could not be made. Both sides are built together, so C++ types may cross.
using MakeUpdateServices = UpdateServices* (*)(const UpdateServicesContext& context);
inline constexpr char kMakeUpdateServicesName[] = "quarn_make_update_services";
