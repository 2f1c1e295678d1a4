#include "installer_dlg_win32.h"

#include "application_win32.h"
#include "driver_setup_table.h"
#include "resources/resource_ids.h"
#include "windows_release.h"

#include <shellapi.h>

namespace {

constexpr UINT_PTR kDecisionTimer = 1;

HINSTANCE ProgramInstance()
{
    const Application* app = Application::Instance();
    return app != nullptr ? app->instanceHandle() : GetModuleHandleA(nullptr);
}

}  // namespace

CInstallerDlg::CInstallerDlg(VersionQuery& versions, HWND parent)
    : Dialog(IDD_INSTALLER_DIALOG, parent), m_hIcon(LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_versions(versions)
{}

CInstallerDlg::~CInstallerDlg() = default;

const MessageMap& CInstallerDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        {WM_PAINT, MessageHandlerOf(&CInstallerDlg::OnPaint)},
        {WM_QUERYDRAGICON, MessageHandlerOf(&CInstallerDlg::OnQueryDragIcon)},
        {WM_TIMER, MessageHandlerOf(&CInstallerDlg::OnTimer)},
    };
    static const MessageMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL CInstallerDlg::OnInitDialog()
{
    Dialog::OnInitDialog();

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
    Dialog::OnOK();
}

INT_PTR CInstallerDlg::OnPaint(WPARAM, LPARAM)
{
    if (!IsIconic(m_hWnd)) return FALSE;

    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return TRUE;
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
