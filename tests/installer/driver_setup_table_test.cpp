/*
 * Checks the table that maps each Windows release to the driver setup program to start, or to null
 * where none is. Windows 98 and Me share one program, as do 2000 and XP, while Vista and 7 have
 * one per architecture.
 */
#include "driver_setup_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DriverSetupTableTest, NamesOneProgramPerServedRelease)
{
    const struct {
        WindowsRelease release;
        const char* program;  // null: nothing is started
    } rows[] = {
        {WindowsRelease::Win32s, nullptr},
        {WindowsRelease::OtherNt, nullptr},
        {WindowsRelease::Other9x, nullptr},
        {WindowsRelease::Windows98, "win98_me\\kvusb-win98_me-setup.exe"},
        {WindowsRelease::WindowsMe, "win98_me\\kvusb-win98_me-setup.exe"},
        {WindowsRelease::WindowsNt4, nullptr},
        {WindowsRelease::Windows2000, "win2k_xp\\kvusb-win2k_xp-setup.exe"},
        {WindowsRelease::WindowsXp, "win2k_xp\\kvusb-win2k_xp-setup.exe"},
        {WindowsRelease::VistaX86, "vista_x86\\kvusb-vista_x86-setup.exe"},
        {WindowsRelease::VistaX64, "vista_x64\\kvusb-vista_x64-setup.exe"},
        {WindowsRelease::Windows7X86, "win7_x86\\kvusb-win7_x86-setup.exe"},
        {WindowsRelease::Windows7X64, "win7_x64\\kvusb-win7_x64-setup.exe"},
    };
    for (const auto& row : rows) {
        // The release goes into the failure messages as its number, since one loop covers all
        // rows.
        const int value = static_cast<int>(row.release);
        const char* program = DriverSetupProgram(row.release);
        if (row.program == nullptr) {
            EXPECT_EQ(program, nullptr) << "release " << value;
        } else {
            // An ASSERT, because building a std::string from null below would be undefined; it
            // ends the test at that row.
            ASSERT_NE(program, nullptr) << "release " << value;
            EXPECT_EQ(std::string(program), row.program) << "release " << value;
        }
    }
}

}  // namespace
