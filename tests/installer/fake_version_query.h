/*
 * Plays a platform whose version calls, allocation and WOW64 query follow a script, so the release
 * classification can be tested on any system. The code under test takes a record, has it filled
 * and gives it back, while public counters and flags note each step for the test to read
 * afterwards. At most one record is tracked at a time.
 */
#pragma once

#include "version_query.h"

#include <cstring>
#include <optional>
#include <utility>

// A scripted platform for the classification. It hands out a record full of junk so that
// a classification that forgets to clear it shows, and notes how it was used.
class FakeVersionQuery : public VersionQuery {
public:
    // Missing makes the lookup fail, so no call should follow. LeavesFlag lets the call return
    // without writing, which shows whether the caller set the flag beforehand.
    enum class Wow64 {
        Missing,
        ReportsFalse,
        ReportsTrue,
        LeavesFlag
    };

    struct Script {
        std::uint32_t version = 0;
        bool allocationFails = false;
        // Major and minor version that GetVersionExA fills in; nullopt: the call fails
        // and leaves the record as it was.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> reported;
        Wow64 wow64 = Wow64::ReportsTrue;
    };

    explicit FakeVersionQuery(Script script) : m_script(script) {}
    // Frees a record the classification kept, so that a leak shows through recordStillHeld()
    // alone.
    ~FakeVersionQuery() override { delete m_live; }

    std::uint32_t getVersion() override
    {
        ++getVersionCalls;
        return m_script.version;
    }

    VersionRecord* allocateRecord() override
    {
        ++allocations;
        if (m_script.allocationFails) return nullptr;
        m_live = new VersionRecord;
        std::memset(m_live, 0xA5, sizeof *m_live);
        return m_live;
    }

    void freeRecord(VersionRecord* record) override
    {
        // Deletes the tracked record and not the argument, so a wrong pointer is only noted and
        // does not crash the test.
        ++frees;
        if (record != m_live) freedForeignPointer = true;
        delete m_live;
        m_live = nullptr;
    }

    void getVersionEx(VersionRecord& record) override
    {
        ++getVersionExCalls;
        // Must be judged before the fields below are filled in, as they would no longer be zero.
        recordPreparedForQuery = record.size == 148 && OnlyZeroBytesAfterSize(record);
        if (m_script.reported) {
            record.majorVersion = m_script.reported->first;
            record.minorVersion = m_script.reported->second;
            // Build and platform are the same for every script, also those outside the NT family,
            // so they cannot tell releases apart.
            record.buildNumber = 7601;
            record.platformId = 2;
        }
    }

    bool findIsWow64Process() override
    {
        ++wow64Lookups;
        return m_script.wow64 != Wow64::Missing;
    }

    void callIsWow64Process(std::int32_t& flag) override
    {
        ++wow64Calls;
        if (m_script.wow64 == Wow64::ReportsTrue) flag = 1;
        if (m_script.wow64 == Wow64::ReportsFalse) flag = 0;
    }

    bool recordStillHeld() const { return m_live != nullptr; }

    int getVersionCalls = 0;
    int allocations = 0;
    int frees = 0;
    int getVersionExCalls = 0;
    int wow64Lookups = 0;
    int wow64Calls = 0;
    bool freedForeignPointer = false;
    bool recordPreparedForQuery = false;

private:
    // Relies on size being the first member; every byte after it is checked, so one left at 0xA5
    // is enough to fail.
    static bool OnlyZeroBytesAfterSize(const VersionRecord& record)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
        for (std::size_t i = sizeof record.size; i < sizeof record; ++i) {
            if (bytes[i] != 0) return false;
        }
        return true;
    }

    Script m_script;
    VersionRecord* m_live = nullptr;
};
