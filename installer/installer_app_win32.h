#pragma once

#include "framework/application_win32.h"

// The installer's application object: runs the installer dialog once and ends.
class CInstallerApp : public Win32Application {
public:
    CInstallerApp();
    ~CInstallerApp() override;

    const AppCommandMap& GetMessageMap() const override;
    BOOL InitInstance() override;
};
