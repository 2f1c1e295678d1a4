#pragma once

#include <windows.h>

#include <cstddef>

class Dialog;
class Application;

// A command table: which member handles which command identifier.
using CommandHandler = void (Application::*)();
struct CommandEntry {
    UINT command;
    CommandHandler handler;
};
struct CommandMap {
    const CommandEntry* entries;
    std::size_t count;
};

// The one application object of a program. Derived classes are instantiated once, as a
// global, so that the object exists before WinMain runs.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Instance();
    HINSTANCE instanceHandle() const { return m_hInstance; }

    virtual const CommandMap& GetMessageMap() const;
    // Start-up. True keeps the program running in a message loop; false ends it.
    virtual BOOL InitInstance() = 0;

    // Hands a command that no window handled to the application's table; false when the
    // table has no entry for it.
    bool RouteCommand(UINT command);

    // The standard Help command. No help is supplied, so there is nothing to open.
    void OnHelp();

    Dialog* m_pMainWnd = nullptr;

private:
    friend int Run(HINSTANCE instance);
    HINSTANCE m_hInstance = nullptr;
};

// The standard Help command identifier.
inline constexpr UINT kHelpCommand = 0xE146;

// Runs the application object: start-up, then a message loop if start-up asks for one.
int Run(HINSTANCE instance);
