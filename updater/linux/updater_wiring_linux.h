#pragma once

#include <memory>

#include "device/device_bus.h"
#include "download/http_layer.h"
#include "linux/writer_process_linux.h"
#include "app/settings.h"
#include "app/termination_deferral.h"
#include "app/ui_channel.h"
#include "app/updater_workers.h"

// The HTTP layers of the downloads as the settings ask for them: libcurl with the
// settings' stall time, each checking for the certificate store before it connects.
HttpLayerFactory LinuxHttpLayers(const UpdaterSettings& settings);

// The device bus the settings ask for and the workers over it (SHA-256 and SHA-512 from
// OpenSSL), with the device write in the writer process (which keeps the computer awake
// through logind). Members end in reverse order, the workers first.
struct LinuxUpdaterWorkers {
    std::unique_ptr<DeviceBus> bus;
    std::unique_ptr<UpdaterWorkers> workers;
    WriterProcessWrite* write = nullptr;  // the workers' device write
};

// The workers that tell `notifier`; `deferral`, when not null, holds the program's end back
// while the device is written.
LinuxUpdaterWorkers WireLinuxWorkers(const UpdaterSettings& settings, Notifier& notifier,
                                     TerminationDeferral* deferral);

// What both Linux programs stand on, wired from the settings: the device bus and the
// workers as above, and the channel from the workers to the window between them.
struct LinuxUpdaterWiring {
    std::unique_ptr<DeviceBus> bus;
    std::unique_ptr<UiChannel> channel;
    std::unique_ptr<UpdaterWorkers> workers;
    WriterProcessWrite* write = nullptr;  // the workers' device write
};

// The maker's signature check when the settings set the key (UpdateKey), else null. A key
// the settings check refused checks nothing as good.
std::unique_ptr<SignatureCheck> MakeLinuxSignatureCheck(const UpdaterSettings& settings);

// `wake` wakes the window's thread when the channel holds something; `deferral`, when
// not null, holds the program's end back while the device is written.
LinuxUpdaterWiring WireLinuxUpdater(const UpdaterSettings& settings, UiChannel::Wake wake,
                                    TerminationDeferral* deferral);
