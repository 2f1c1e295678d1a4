#include "installer_app_win32.h"

#include "installer_dlg_win32.h"
#include "version_query_win32.h"

// The one application object, constructed before WinMain.
CInstallerApp theApp;

CInstallerApp::CInstallerApp() : Win32Application(L"setup") {}

CInstallerApp::~CInstallerApp() = default;

const AppCommandMap& CInstallerApp::GetMessageMap() const
{
    static const AppCommandEntry entries[] = {
        {kHelpCommand, &Win32Application::OnHelp},
    };
    static const AppCommandMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL CInstallerApp::InitInstance()
{
    Win32VersionQuery versions;
    CInstallerDlg dlg(versions);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    setExitStatus(static_cast<int>(dlg.outcome()));
    // The dialog has done all there is to do; no message loop of the application's own.
    return FALSE;
}
