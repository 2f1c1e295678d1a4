#include "windows_release.h"

#include <cstring>

namespace {

constexpr std::uint32_t kNotNtBit = 0x80000000u;

// Owns one version record for the length of a classification, so that every way out
// of it frees the record.
class ScopedVersionRecord {
public:
    explicit ScopedVersionRecord(VersionQuery& query) : m_query(query), m_record(query.allocateRecord()) {}
    ~ScopedVersionRecord()
    {
        if (m_record != nullptr) m_query.freeRecord(m_record);
    }
    ScopedVersionRecord(const ScopedVersionRecord&) = delete;
    ScopedVersionRecord& operator=(const ScopedVersionRecord&) = delete;

    VersionRecord* get() const { return m_record; }

private:
    VersionQuery& m_query;
    VersionRecord* m_record;
};

// Fills a freshly allocated record. A failed query leaves it zeroed, so it then reads
// as version 0.0 and classifies as a release without a driver.
void QueryVersion(VersionQuery& query, VersionRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.size = kVersionRecordSize;
    query.getVersionEx(record);
}

WindowsRelease ClassifyNt(VersionQuery& query, const VersionRecord& record)
{
    const std::uint32_t major = record.majorVersion;
    const std::uint32_t minor = record.minorVersion;
    if (major == 4) return WindowsRelease::WindowsNt4;
    if (major == 5 && minor == 0) return WindowsRelease::Windows2000;
    if (major == 5 && minor == 1) return WindowsRelease::WindowsXp;
    if (major == 6 && minor == 0) {
        return Is64BitWindows(query) ? WindowsRelease::VistaX64 : WindowsRelease::VistaX86;
    }
    if (major == 6 && minor == 1) {
        return Is64BitWindows(query) ? WindowsRelease::Windows7X64 : WindowsRelease::Windows7X86;
    }
    return WindowsRelease::OtherNt;
}

WindowsRelease Classify9x(const VersionRecord& record)
{
    if (record.majorVersion == 4 && record.minorVersion == 10) return WindowsRelease::Windows98;
    if (record.majorVersion == 4 && record.minorVersion == 90) return WindowsRelease::WindowsMe;
    return WindowsRelease::Other9x;
}

}  // namespace

WindowsRelease GetWindowsRelease(VersionQuery& query)
{
    const std::uint32_t version = query.getVersion();
    const bool isNt = (version & kNotNtBit) == 0;

    // Win32s answers GetVersionEx badly, if at all; its low byte is enough.
    if (!isNt && (version & 0xFFu) < 4) return WindowsRelease::Win32s;

    ScopedVersionRecord record(query);
    if (record.get() == nullptr) return isNt ? WindowsRelease::OtherNt : WindowsRelease::Other9x;
    QueryVersion(query, *record.get());
    return isNt ? ClassifyNt(query, *record.get()) : Classify9x(*record.get());
}

int Is64BitWindows(VersionQuery& query)
{
    std::int32_t isWow64 = 0;
    if (query.findIsWow64Process()) query.callIsWow64Process(isWow64);
    return isWow64;
}
