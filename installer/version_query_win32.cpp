#include "version_query_win32.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <new>

static_assert(sizeof(OSVERSIONINFOA) == sizeof(VersionRecord));
static_assert(offsetof(OSVERSIONINFOA, dwMajorVersion) == offsetof(VersionRecord, majorVersion));
static_assert(offsetof(OSVERSIONINFOA, dwMinorVersion) == offsetof(VersionRecord, minorVersion));
static_assert(offsetof(OSVERSIONINFOA, szCSDVersion) == offsetof(VersionRecord, servicePack));

std::uint32_t Win32VersionQuery::getVersion()
{
    return GetVersion();
}

VersionRecord* Win32VersionQuery::allocateRecord()
{
    return new (std::nothrow) VersionRecord;
}

void Win32VersionQuery::freeRecord(VersionRecord* record)
{
    delete record;
}

void Win32VersionQuery::getVersionEx(VersionRecord& record)
{
    // Copied through the platform's own type rather than cast, so that the layouts
    // checked above are all that the two have to share.
    OSVERSIONINFOA info;
    std::memcpy(&info, &record, sizeof info);
    GetVersionExA(&info);
    std::memcpy(&record, &info, sizeof record);
}
