#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <optional>

#include "device/device_bus_libusb.h"
#include "device/locator.h"
#include "umockdev_main.h"

QUARN_ASAN_AFTER_PRELOAD

namespace {

// The other program of the tests of one updater per Quarn (started by them as this
// program with --hold-quarn-pipe, in the same testbed): opens the Quarn's pipe as an
// updater does, says "held" or why not, and holds it until its standard input ends.
int HoldQuarnPipe()
{
    UsbDeviceBus bus(ParseUsbIds(kDefaultUsbIds));
    const std::optional<PresentQuarn> quarn = FindQuarn(bus);
    const DeviceHandle pipe = quarn ? bus.open(quarn->id) : kInvalidHandle;
    std::puts(pipe != kInvalidHandle ? "held" : bus.heldByAnotherProgram() ? "held by another program" : "not opened");
    std::fflush(stdout);
    char byte;
    while (read(STDIN_FILENO, &byte, 1) > 0) {}
    if (pipe != kInvalidHandle) bus.close(pipe);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--hold-quarn-pipe") == 0) return HoldQuarnPipe();
    testing::InitGoogleTest(&argc, argv);
    if (RefuseToRunOutsideUmockdev(argv[0])) return kSkipped;
    return RUN_ALL_TESTS();
}
