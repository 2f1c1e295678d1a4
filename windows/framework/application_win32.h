#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

class ModalDialog;
class Win32Application;

// A command table: which member of the application object handles which command.
using AppCommandHandler = void (Win32Application::*)();
struct AppCommandEntry {
    UINT command;
    AppCommandHandler handler;
};
struct AppCommandMap {
    const AppCommandEntry* entries;
    std::size_t count;
};

// The standard Help command identifier.
inline constexpr UINT kHelpCommand = 0xE146;

// The one application object of a program. The derived class is instantiated once, as
// a global, so that the object exists before WinMain runs.
class Win32Application {
public:
    // `profileName` names the program's key under the registry key of SetRegistryKey; like
    // that key, a string literal (it is kept, not copied, so that a program without a
    // profile carries no string code for it).
    explicit Win32Application(const wchar_t* profileName);
    virtual ~Win32Application();
    Win32Application(const Win32Application&) = delete;
    Win32Application& operator=(const Win32Application&) = delete;

    static Win32Application* Instance();
    HINSTANCE instanceHandle() const { return m_hInstance; }

    virtual const AppCommandMap& GetMessageMap() const;
    // Start-up. TRUE keeps the program running in a message loop; FALSE ends it, with the
    // exit status set by setExitStatus (0 unless set).
    virtual BOOL InitInstance() = 0;
    void setExitStatus(int status) { m_exitStatus = status; }

    // Hands a command that no window handled to the application's table; false when the
    // table has no entry for it.
    bool RouteCommand(UINT command);
    // The standard Help command. No help is supplied, so there is nothing to open.
    void OnHelp();

    // Only in the Unicode build of the framework (windows/framework/CMakeLists.txt): the
    // profile, and the program's name.
    // Keeps the program's profile under HKEY_CURRENT_USER\Software\<key>\<profile name>.
    void SetRegistryKey(const wchar_t* key);
    // A value of the profile as stored: its registry type (REG_SZ, REG_DWORD...) and its
    // bytes; nullopt when it is absent or cannot be read, or before SetRegistryKey.
    struct ProfileValue {
        DWORD type = REG_NONE;
        std::string bytes;
    };
    std::optional<ProfileValue> GetProfileValue(const wchar_t* entry) const;
    // The program file's name without its extension.
    std::wstring programName() const;

    ModalDialog* m_pMainWnd = nullptr;

private:
    friend int RunApplication(HINSTANCE instance);
    HINSTANCE m_hInstance = nullptr;
    int m_exitStatus = 0;
    const wchar_t* m_profileName;
    const wchar_t* m_registryKey = nullptr;
};

// Runs the application object: start-up, then a message loop if start-up asks for one.
int RunApplication(HINSTANCE instance);
