/*
 * Tests how the Windows release is worked out from the version calls, using a scripted platform in
 * place of the real one. Each table row pairs a script with the release expected and the number of
 * WOW64 lookups allowed; one parameterized test runs them all and also checks how the version
 * record was handled. The 64-bit query is then tested by itself, for its answer and for its use of
 * the platform.
 */
#include "windows_release.h"

#include "fake_version_query.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Wow64 = FakeVersionQuery::Wow64;

// GetVersion values as the platforms report them: build in the high word (with the top
// bit set outside the NT family), minor in the second byte, major in the lowest.
constexpr std::uint32_t kWin32s = 0x80000003u;  // 3.10 under Win32s
constexpr std::uint32_t kWin95 = 0xC3B60004u;   // 4.0
// The low byte 0x04 is major 4 and the next, 0x0A, is minor 10.
constexpr std::uint32_t kWin98 = 0xC0000A04u;   // 4.10
constexpr std::uint32_t kWinMe = 0xC0005A04u;   // 4.90
// All NT rows share this value, whatever version their record reports, so the release has to come
// from the record.
constexpr std::uint32_t kNt = 0x1DB10106u;      // an NT value; only its top bit matters

struct ReleaseCase {
    const char* name;
    FakeVersionQuery::Script script;
    WindowsRelease expected;
    int expectedWow64Lookups;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& out, const ReleaseCase& c)
{
    return out << c.name;
}

FakeVersionQuery::Script Nt(std::uint32_t major, std::uint32_t minor, Wow64 wow64 = Wow64::ReportsTrue)
{
    return {kNt, false, std::make_pair(major, minor), wow64};
}

// Takes the GetVersion value and the record's version separately, so that a row can make them
// disagree.
FakeVersionQuery::Script NotNt(std::uint32_t version, std::uint32_t major, std::uint32_t minor)
{
    return {version, false, std::make_pair(major, minor), Wow64::ReportsTrue};
}

// Some rows carry data that must be ignored. The Win32s record would say 4.10, yet GetVersion
// alone has to settle that case. Where the allocation or GetVersionEx fails, the result falls back
// to the family's "other" release: kWin98 gives Other9x, not Windows98. With LeavesFlag the answer
// is the 32-bit release, which needs a flag that was cleared before the call.
const ReleaseCase kReleaseCases[] = {
    // Outside the NT family.
    {"Win32sAsksNothingFurther", NotNt(kWin32s, 4, 10), WindowsRelease::Win32s, 0},
    {"Windows95", NotNt(kWin95, 4, 0), WindowsRelease::Other9x, 0},
    {"Windows98", NotNt(kWin98, 4, 10), WindowsRelease::Windows98, 0},
    {"WindowsMe", NotNt(kWinMe, 4, 90), WindowsRelease::WindowsMe, 0},
    {"NotNtVersion4Point3", NotNt(kWin95, 4, 3), WindowsRelease::Other9x, 0},
    {"NotNtMajor5Minor10", NotNt(0xC0000A05u, 5, 10), WindowsRelease::Other9x, 0},
    {"NotNtRecordAllocationFails",
     {kWin98, true, std::make_pair(4u, 10u), Wow64::ReportsTrue},
     WindowsRelease::Other9x,
     0},
    {"NotNtGetVersionExFails", {kWin98, false, std::nullopt, Wow64::ReportsTrue}, WindowsRelease::Other9x, 0},

    // The NT family.
    {"Nt351", Nt(3, 51), WindowsRelease::OtherNt, 0},
    {"Nt4", Nt(4, 0), WindowsRelease::WindowsNt4, 0},
    {"Nt4AnyMinor", Nt(4, 7), WindowsRelease::WindowsNt4, 0},
    {"Windows2000", Nt(5, 0), WindowsRelease::Windows2000, 0},
    {"WindowsXp", Nt(5, 1), WindowsRelease::WindowsXp, 0},
    {"Nt52", Nt(5, 2), WindowsRelease::OtherNt, 0},
    {"VistaUnderWow64", Nt(6, 0, Wow64::ReportsTrue), WindowsRelease::VistaX64, 1},
    {"VistaNotUnderWow64", Nt(6, 0, Wow64::ReportsFalse), WindowsRelease::VistaX86, 1},
    {"VistaWithoutWow64Query", Nt(6, 0, Wow64::Missing), WindowsRelease::VistaX86, 1},
    {"VistaWow64QueryLeavesFlag", Nt(6, 0, Wow64::LeavesFlag), WindowsRelease::VistaX86, 1},
    {"Windows7UnderWow64", Nt(6, 1, Wow64::ReportsTrue), WindowsRelease::Windows7X64, 1},
    {"Windows7NotUnderWow64", Nt(6, 1, Wow64::ReportsFalse), WindowsRelease::Windows7X86, 1},
    {"Windows7WithoutWow64Query", Nt(6, 1, Wow64::Missing), WindowsRelease::Windows7X86, 1},
    {"Nt62", Nt(6, 2), WindowsRelease::OtherNt, 0},
    {"Nt63", Nt(6, 3), WindowsRelease::OtherNt, 0},
    {"Nt10", Nt(10, 0), WindowsRelease::OtherNt, 0},
    {"NtRecordAllocationFails", {kNt, true, std::make_pair(6u, 1u), Wow64::ReportsTrue}, WindowsRelease::OtherNt, 0},
    {"NtGetVersionExFails", {kNt, false, std::nullopt, Wow64::ReportsTrue}, WindowsRelease::OtherNt, 0},
};

class GetWindowsReleaseTest : public testing::TestWithParam<ReleaseCase> {};

// Whatever the outcome, a record that was obtained must be queried once and freed once.
TEST_P(GetWindowsReleaseTest, ClassifiesAndReleasesTheRecord)
{
    const ReleaseCase& c = GetParam();
    FakeVersionQuery query(c.script);

    EXPECT_EQ(static_cast<int>(GetWindowsRelease(query)), static_cast<int>(c.expected));

    EXPECT_EQ(query.getVersionCalls, 1);
    EXPECT_EQ(query.wow64Lookups, c.expectedWow64Lookups) << "the WOW64 query belongs to NT 6.0 and 6.1 only";
    // Fewer calls than lookups is right when the function is missing: one lookup, no call.
    EXPECT_LE(query.wow64Calls, query.wow64Lookups);

    // Win32s is decided before any record is asked for, so even the allocation count stays 0.
    const bool win32s = c.expected == WindowsRelease::Win32s;
    EXPECT_EQ(query.allocations, win32s ? 0 : 1);
    // A failed allocation still counts as one allocation, but leaves nothing to query or free.
    const bool recordHeld = !win32s && !c.script.allocationFails;
    EXPECT_EQ(query.getVersionExCalls, recordHeld ? 1 : 0);
    // The flag is set only inside getVersionEx, so it says nothing where that call is not
    // expected.
    if (recordHeld) {
        EXPECT_TRUE(query.recordPreparedForQuery) << "record must be zeroed with its size field 148";
    }
    EXPECT_EQ(query.frees, recordHeld ? 1 : 0);
    EXPECT_FALSE(query.freedForeignPointer);
    EXPECT_FALSE(query.recordStillHeld()) << "version record leaked";
}

INSTANTIATE_TEST_SUITE_P(Releases, GetWindowsReleaseTest, testing::ValuesIn(kReleaseCases),
                         [](const testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST(Is64BitWindowsTest, FollowsTheWow64Query)
{
    // Only a flag actually set to true means 64-bit; a missing function must not be called at all.
    const struct {
        Wow64 wow64;
        bool expected64;
        int expectedCalls;
    } cases[] = {
        {Wow64::ReportsTrue, true, 1},
        {Wow64::ReportsFalse, false, 1},
        {Wow64::LeavesFlag, false, 1},
        {Wow64::Missing, false, 0},
    };
    for (const auto& c : cases) {
        FakeVersionQuery query({kNt, false, std::nullopt, c.wow64});
        EXPECT_EQ(Is64BitWindows(query) != 0, c.expected64) << static_cast<int>(c.wow64);
        EXPECT_EQ(query.wow64Calls, c.expectedCalls) << static_cast<int>(c.wow64);
    }
}

// Two calls give two lookups, so the result is not cached between them, and the version is never
// consulted.
TEST(Is64BitWindowsTest, LooksTheQueryUpOnEveryCall)
{
    FakeVersionQuery query({kNt, false, std::nullopt, Wow64::ReportsTrue});
    Is64BitWindows(query);
    Is64BitWindows(query);
    EXPECT_EQ(query.wow64Lookups, 2);
    EXPECT_EQ(query.getVersionCalls, 0);
}

}  // namespace
