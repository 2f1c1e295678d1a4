#include "driver_setup_table.h"

const char* DriverSetupProgram(WindowsRelease release)
{
    switch (release) {
    case WindowsRelease::Windows98:
    case WindowsRelease::WindowsMe: return "win98_me\\kvusb-win98_me-setup.exe";
    case WindowsRelease::Windows2000:
    case WindowsRelease::WindowsXp: return "win2k_xp\\kvusb-win2k_xp-setup.exe";
    case WindowsRelease::VistaX86: return "vista_x86\\kvusb-vista_x86-setup.exe";
    case WindowsRelease::VistaX64: return "vista_x64\\kvusb-vista_x64-setup.exe";
    case WindowsRelease::Windows7X86: return "win7_x86\\kvusb-win7_x86-setup.exe";
    case WindowsRelease::Windows7X64: return "win7_x64\\kvusb-win7_x64-setup.exe";
    case WindowsRelease::Win32s:
    case WindowsRelease::OtherNt:
    case WindowsRelease::Other9x:
    case WindowsRelease::WindowsNt4: break;
    }
    return nullptr;
}
