#include "linux/updater_wiring_linux.h"

#include <chrono>
#include <utility>

#include "download/certificate_store_curl.h"
#include "download/download_curl.h"
#include "download/sha256_openssl.h"
#include "download/sha512_openssl.h"
#include "linux/device_bus_choice_linux.h"
#include "linux/sleep_inhibitor_logind.h"

HttpLayerFactory LinuxHttpLayers(const UpdaterSettings& settings)
{
    CurlHttpLayer::Options options;
    options.stallTime = std::chrono::seconds(settings.stallSeconds);
    return WithCertificateStoreCheck(CurlHttpLayer::Factory(options));
}

LinuxUpdaterWiring WireLinuxUpdater(const UpdaterSettings& settings, UiChannel::Wake wake,
                                    TerminationDeferral* deferral)
{
    LinuxUpdaterWiring wiring;
    wiring.bus = MakeDeviceBus(settings);
    wiring.channel = std::make_unique<UiChannel>(std::move(wake));
    wiring.workers =
        std::make_unique<UpdaterWorkers>(*wiring.bus, LinuxHttpLayers(settings), settings.updateServer, *wiring.channel,
                                         std::make_unique<OpenSslSha256>(), std::make_unique<LogindSleepInhibitor>());
    wiring.workers->setSha512(std::make_unique<OpenSslSha512>());
    if (deferral != nullptr) wiring.workers->setTerminationDeferral(deferral);
    return wiring;
}
