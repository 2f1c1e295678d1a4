#include "installer_dlg_win32.h"

#include "driver_setup_table.h"
#include "framework/application_win32.h"
#include "resources/resource_ids.h"
#include "windows_release.h"

#include <shellapi.h>

namespace {

constexpr UINT_PTR kDecisionTimer = 1;

HINSTANCE ProgramInstance()
{
    const Win32Application* app = Win32Application::Instance();
    return app != nullptr ? app->instanceHandle() : GetModuleHandleA(nullptr);
}

}  // namespace

CInstallerDlg::CInstallerDlg(VersionQuery& versions, HWND parent)
    : ModalDialog(IDD_INSTALLER_DIALOG, parent), m_hIcon(LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_versions(versions)
{}

CInstallerDlg::~CInstallerDlg() = default;

const DialogMessageMap& CInstallerDlg::GetMessageMap() const
{
    static const DialogMessageEntry entries[] = {
        {WM_PAINT, nullptr, DialogHandler(&CInstallerDlg::OnPaint)},
        {WM_QUERYDRAGICON, nullptr, DialogHandler(&CInstallerDlg::OnQueryDragIcon)},
        {WM_TIMER, nullptr, DialogHandler(&CInstallerDlg::OnTimer)},
    };
    static const DialogMessageMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL CInstallerDlg::OnInitDialog()
{
    ModalDialog::OnInitDialog();

    SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // The installer shows nothing: the window keeps no area once the template makes it
    // visible, and the work waits for the first idle moment of the modal loop.
    MoveWindow(m_hWnd, 0, 0, 0, 0, FALSE);
    SetTimer(m_hWnd, kDecisionTimer, 1, nullptr);
    return TRUE;
}

void CInstallerDlg::OnOK()
{
    // The dialog's controls carry nothing to read.
    ModalDialog::OnOK();
}

INT_PTR CInstallerDlg::OnPaint(WPARAM, LPARAM)
{
    return PaintIconWhenMinimized(m_hIcon);
}

INT_PTR CInstallerDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<INT_PTR>(m_hIcon);
}

INT_PTR CInstallerDlg::OnTimer(WPARAM, LPARAM)
{
    // Killed first so that a tick queued meanwhile cannot start a second program.
    KillTimer(m_hWnd, kDecisionTimer);

    if (const char* program = DriverSetupProgram(GetWindowsRelease(m_versions))) {
        // Relative on purpose: the driver folders are looked for in the working
        // directory, which the started program inherits. Not waited for.
        ShellExecuteA(nullptr, "open", program, nullptr, nullptr, SW_HIDE);
    }
    OnOK();
    return FALSE;
}
