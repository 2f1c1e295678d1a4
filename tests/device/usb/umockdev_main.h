#pragma once

#include <cstdio>

#include "emulated_usb.h"

// The exit status with which ctest (SKIP_RETURN_CODE) counts a test program as skipped.
inline constexpr int kSkipped = 77;

// The libumockdev preload library comes first in the process, before AddressSanitizer's
// runtime: ASan must not insist on being first. Each test program's main file has this
// line once.
#define QUARN_ASAN_AFTER_PRELOAD                                                                                       \
    extern "C" __attribute__((used)) const char* __asan_default_options()                                              \
    {                                                                                                                  \
        return "verify_asan_link_order=0";                                                                             \
    }

// Outside umockdev-wrapper the emulated devices would not be seen and libusb would reach
// the machine's real bus: such a run is reported as skipped, never as passed.
inline bool RefuseToRunOutsideUmockdev(const char* program)
{
    if (UnderUmockdev()) return false;
    std::fprintf(stderr,
                 "SKIPPED: %s emulates USB devices with umockdev and must run as "
                 "`umockdev-wrapper %s` (the ctest entry does so).\n",
                 program, program);
    return true;
}
