#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// One of this user's programs writes one Quarn at a time: the writer holds a named mutex in
// the Global\ namespace (so that the user's programs in every session see it), named after
// the user's SID and the device interface, for as long as it has the pipe open. The
// mutex's existence is the lock (it lives while a handle to it is open), so it does not
// matter which thread takes or drops it.
//
// Only the user's own programs can hold it: the mutex is made owned by the user's SID,
// with access for that SID alone, and an object of the name that the user does not own
// (another user made it first, to keep the updates off) is passed over as no lock at all.
// Another user's updater is kept off the Quarn by the device itself, which lets one
// program at a time open its pipe.

// The lock's name for a user (`userSid`, as text: S-1-5-21-...) and a device interface path.
std::wstring DeviceLockName(std::wstring_view userSid, std::string_view interfacePath);

struct DeviceLock {
    HANDLE handle = nullptr;     // held while open; nullptr when not taken
    bool heldElsewhere = false;  // not taken because another of the user's programs holds it
};

// Takes the lock of the interface, or tells why not. Neither taken nor held elsewhere: the
// name is another user's (or the user's SID could not be read), and the write goes on
// under the device's own exclusion.
DeviceLock TakeDeviceLock(std::string_view interfacePath);
