#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// One program writes one Quarn at a time, whichever program and whichever user: the
// writer holds a named mutex in the Global\ namespace, named after the device interface,
// for as long as it has the pipe open. The mutex's existence is the lock (it lives while
// a handle to it is open), so it does not matter which thread takes or drops it.

// The lock's name for a device interface path.
std::wstring DeviceLockName(std::string_view interfacePath);

struct DeviceLock {
    HANDLE handle = nullptr;     // held while open; nullptr when not taken
    bool heldElsewhere = false;  // not taken because another program holds it
};

// Takes the lock of the interface, or tells why not.
DeviceLock TakeDeviceLock(std::string_view interfacePath);
