#include "installer_dlg_win32.h"

#include "driver_setup_table.h"
#include "framework/application_win32.h"
#include "resources/resource_ids.h"
#include "windows_release.h"

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kDecisionTimer = 1;

HINSTANCE ProgramInstance()
{
    const Win32Application* app = Win32Application::Instance();
    return app != nullptr ? app->instanceHandle() : GetModuleHandleA(nullptr);
}

// The folder this program was started from, with its final backslash; empty when unknown.
std::wstring ProgramFolder()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);  // cut short: asked again with more room
    }
    std::wstring folder(path.begin(), path.end());
    const auto slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    folder.erase(slash + 1);
    return folder;
}

// Starts the driver setup program at `relative` (ASCII) in the folder beside this program,
// by its full path, with that folder as its working directory, whatever folder this
// program was started in: a program of the same name in the current folder (a downloads
// folder, say) is never started. Not waited for. False when it could not be started.
bool StartBesideThisProgram(const char* relative)
{
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) return false;
    std::wstring program = folder;
    for (const char* c = relative; *c != '\0'; ++c) program += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    // ShellExecuteW's result is greater than 32 when the program was started.
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", program.c_str(), nullptr, folder.c_str(), SW_HIDE));
    return result > 32;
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

    const char* program = DriverSetupProgram(GetWindowsRelease(m_versions));
    if (program == nullptr)
        m_outcome = SetupExitStatus::NoDriverForThisWindows;
    else
        m_outcome = StartBesideThisProgram(program) ? SetupExitStatus::Started : SetupExitStatus::CouldNotStart;
    OnOK();
    return FALSE;
}
