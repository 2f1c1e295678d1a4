/*
 * Builds the updater's Linux parts from the settings and joins them. WireLinuxUpdater makes the
 * channel first and passes it as the notifier to WireLinuxWorkers, which makes the device bus, the
 * workers over it and the write that runs in the writer process. The finished parts then move into
 * the larger struct; only their pointers move, so what the workers were given stays where it was.
 */
#include "linux/updater_wiring_linux.h"

#include <chrono>
#include <utility>

#include "download/certificate_store_curl.h"
#include "download/download_curl.h"
#include "download/sha256_openssl.h"
#include "download/signature_check_openssl.h"
#include "download/sha512_openssl.h"
#include "linux/device_bus_choice_linux.h"
#include "linux/sleep_inhibitor_logind.h"

HttpLayerFactory LinuxHttpLayers(const UpdaterSettings& settings)
{
    CurlHttpLayer::Options options;
    options.stallTime = std::chrono::seconds(settings.stallSeconds);
    return WithCertificateStoreCheck(CurlHttpLayer::Factory(options));
}

std::unique_ptr<SignatureCheck> MakeLinuxSignatureCheck(const UpdaterSettings& settings)
{
    // Without a key there is no check, and WriterProcessWrite, going by the same setting, has the
    // history record the signature as none.
    if (!settings.updateKey) return nullptr;
    // Checked at start; should the text still not parse, the empty key verifies nothing.
    return std::make_unique<OpenSslSignatureCheck>(ParseUpdateKey(*settings.updateKey).value_or(UpdateKey{}));
}

LinuxUpdaterWorkers WireLinuxWorkers(const UpdaterSettings& settings, Notifier& notifier,
                                     TerminationDeferral* deferral)
{
    LinuxUpdaterWorkers wiring;
    wiring.bus = MakeDeviceBus(settings);
    wiring.workers = std::make_unique<UpdaterWorkers>(*wiring.bus, LinuxHttpLayers(settings), settings.updateServer,
                                                      notifier, std::make_unique<OpenSslSha256>(),
                                                      std::make_unique<LogindSleepInhibitor>());
    wiring.workers->setSha512(std::make_unique<OpenSslSha512>());
    wiring.workers->setSignatureCheck(MakeLinuxSignatureCheck(settings));
    // The download fills the memory file the writer is then handed: the one copy of the
    // update there is, from the download to the Quarn.
    wiring.workers->setUpdateMemory(UpdateBlock::Memory::Shared);
    auto write = std::make_unique<WriterProcessWrite>(settings);
    // Taken before the move below empties `write`. The workers own the object, so this pointer is
    // good only while they live.
    wiring.write = write.get();
    wiring.workers->setDeviceWrite(std::move(write));
    if (deferral != nullptr) wiring.workers->setTerminationDeferral(deferral);
    return wiring;
}

LinuxUpdaterWiring WireLinuxUpdater(const UpdaterSettings& settings, UiChannel::Wake wake,
                                    TerminationDeferral* deferral)
{
    LinuxUpdaterWiring wiring;
    // Held on the heap, so its address stays the same when `wiring` is returned or moved.
    wiring.channel = std::make_unique<UiChannel>(std::move(wake));
    LinuxUpdaterWorkers workers = WireLinuxWorkers(settings, *wiring.channel, deferral);
    wiring.bus = std::move(workers.bus);
    wiring.workers = std::move(workers.workers);
    wiring.write = workers.write;
    return wiring;
}
