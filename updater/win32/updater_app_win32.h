#pragma once

#include "framework/application_win32.h"

// The updater's application object: runs the main window modally and ends with it.
class CQuarnUpdaterApp : public Win32Application {
public:
    CQuarnUpdaterApp();
    ~CQuarnUpdaterApp() override;

    const AppCommandMap& GetMessageMap() const override;
    // Runs the whole program; returns FALSE, as the program ends when the window closes.
    BOOL InitInstance() override;
};
