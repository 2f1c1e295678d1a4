#include "installer_app_win32.h"

#include "installer_dlg_win32.h"
#include "version_query_win32.h"

// The one application object, constructed before WinMain.
CInstallerApp theApp;

CInstallerApp::CInstallerApp() = default;

CInstallerApp::~CInstallerApp() = default;

const CommandMap& CInstallerApp::GetMessageMap() const
{
    static const CommandEntry entries[] = {
        {kHelpCommand, &Application::OnHelp},
    };
    static const CommandMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL CInstallerApp::InitInstance()
{
    Win32VersionQuery versions;
    CInstallerDlg dlg(versions);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog has done all there is to do; no message loop of the application's own.
    return FALSE;
}
