#include "win32/updater_dialog_win32.h"

#include <commctrl.h>

#include <string_view>

#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "framework/application_win32.h"
#include "resources/resource_ids.h"
#include "win32/notifier_win32.h"
#include "win32/registered_messages_win32.h"

namespace {

HINSTANCE ProgramInstance()
{
    const Win32Application* app = Win32Application::Instance();
    return app != nullptr ? app->instanceHandle() : GetModuleHandleW(nullptr);
}

// The template's control of each Control.
int ControlId(Control control)
{
    switch (control) {
    case Control::StatusText: return IDC_STATUS_TEXT;
    case Control::Picture: return IDC_PICTURE;
    case Control::UpdateButton: return IDOK;
    case Control::DownloadProgress: return IDC_DOWNLOAD_PROGRESS;
    case Control::UpdateProgress: return IDC_UPDATE_PROGRESS;
    case Control::DownloadText: return IDC_DOWNLOAD_TEXT;
    case Control::UpdateText: return IDC_UPDATE_TEXT;
    }
    return 0;
}

// The three text lines span the whole client width, centred as in the template: its
// 193 units were measured for a narrower dialog font than some systems substitute for
// "MS Shell Dlg", and a wider font would cut the instruction off after its first line.
void WidenTextLine(HWND dialog, HWND line)
{
    RECT client;
    RECT bounds;
    GetClientRect(dialog, &client);
    GetWindowRect(line, &bounds);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bounds), 2);
    SetWindowPos(line, nullptr, 0, bounds.top, client.right - client.left, bounds.bottom - bounds.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The shutdown-block reason came with Vista: looked up at run time, so that the program
// starts on Windows XP, which shows no reason (the end of the session is still refused).
template <typename Call>
Call User32Call(const char* name)
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    return user != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

// Presses OK in a notice: a dialog ("#32770", as message boxes are) owned by the window.
BOOL CALLBACK WithdrawNotice(HWND window, LPARAM owner)
{
    wchar_t className[16] = {};
    if (window != reinterpret_cast<HWND>(owner) && GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) &&
        GetClassNameW(window, className, 16) > 0 && std::wstring_view(className) == L"#32770")
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

}  // namespace

UpdaterDialogWin32::UpdaterDialogWin32(UpdaterServices& services, WindowNotifier& notifier, HWND parent)
    : ModalDialog(IDD_QUARNUPDATER_DIALOG, parent),
      m_icon(LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))), m_logic(*this, services),
      m_notifier(notifier)
{}

UpdaterDialogWin32::~UpdaterDialogWin32() = default;

const DialogMessageMap& UpdaterDialogWin32::GetMessageMap() const
{
    static const DialogMessageEntry entries[] = {
        {WM_PAINT, nullptr, DialogHandler(&UpdaterDialogWin32::OnPaint)},
        {WM_QUERYDRAGICON, nullptr, DialogHandler(&UpdaterDialogWin32::OnQueryDragIcon)},
        {WM_TIMER, nullptr, DialogHandler(&UpdaterDialogWin32::OnTimer)},
        {WM_DESTROY, nullptr, DialogHandler(&UpdaterDialogWin32::OnDestroy)},
        {WM_QUERYENDSESSION, nullptr, DialogHandler(&UpdaterDialogWin32::OnQueryEndSession)},
        {0, &UWM_DOWNLOAD_BEGIN, DialogHandler(&UpdaterDialogWin32::OnDownloadBegin)},
        {0, &UWM_DOWNLOAD_PROGRESS, DialogHandler(&UpdaterDialogWin32::OnDownloadProgress)},
        {0, &UWM_DOWNLOAD_COMPLETE, DialogHandler(&UpdaterDialogWin32::OnDownloadComplete)},
        {0, &UWM_UPDATE_BEGIN, DialogHandler(&UpdaterDialogWin32::OnUpdateBegin)},
        {0, &UWM_UPDATE_PROGRESS, DialogHandler(&UpdaterDialogWin32::OnUpdateProgress)},
        {0, &UWM_UPDATE_COMPLETE, DialogHandler(&UpdaterDialogWin32::OnUpdateComplete)},
    };
    static const DialogMessageMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

BOOL UpdaterDialogWin32::OnInitDialog()
{
    ModalDialog::OnInitDialog();
    for (Control control : kAllControls)
        m_controls[static_cast<std::size_t>(control)] = GetDlgItem(m_hWnd, ControlId(control));
    m_picture.SubclassDlgItem(IDC_PICTURE, m_hWnd);
    for (Control line : {Control::StatusText, Control::DownloadText, Control::UpdateText})
        WidenTextLine(m_hWnd, controlWindow(line));

    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));

    // The workers report to this window from now on.
    m_notifier.attach(m_hWnd);
    m_logic.OnInitDialog();
    return TRUE;  // the dialog sets the default focus
}

void UpdaterDialogWin32::OnOK()
{
    m_logic.OnOK();
}

void UpdaterDialogWin32::OnCancel()
{
    if (m_logic.OnCancel()) ModalDialog::OnCancel();
}

INT_PTR UpdaterDialogWin32::OnPaint(WPARAM, LPARAM)
{
    return PaintIconWhenMinimized(m_icon);
}

INT_PTR UpdaterDialogWin32::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<INT_PTR>(m_icon);
}

INT_PTR UpdaterDialogWin32::OnTimer(WPARAM timerId, LPARAM)
{
    m_logic.OnTimer(static_cast<int>(timerId));
    return FALSE;  // and on to the default processing
}

INT_PTR UpdaterDialogWin32::OnDestroy(WPARAM, LPARAM)
{
    allowEndSession();
    // No worker may wait for this window from here on.
    m_notifier.close();
    return FALSE;
}

INT_PTR UpdaterDialogWin32::OnQueryEndSession(WPARAM, LPARAM)
{
    // An update cut off half way can leave the Quarn unusable: the session waits for the
    // write. Any other moment is safe, and the default answer lets the session end.
    if (m_writing) return Handled(FALSE);
    return FALSE;
}

INT_PTR UpdaterDialogWin32::OnDownloadBegin(WPARAM, LPARAM)
{
    m_logic.OnDownloadBegin();
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnDownloadProgress(WPARAM percentage, LPARAM)
{
    m_logic.OnDownloadProgress(static_cast<std::uint32_t>(percentage));
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnDownloadComplete(WPARAM success, LPARAM)
{
    m_logic.OnDownloadComplete(static_cast<std::uint32_t>(success));
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnUpdateBegin(WPARAM, LPARAM)
{
    // The worker waits for this handler before it opens the pipe, so the session is held
    // off before the first byte goes out.
    holdOffEndSession();
    m_logic.OnUpdateBegin();
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnUpdateProgress(WPARAM percentage, LPARAM)
{
    m_logic.OnUpdateProgress(static_cast<std::uint32_t>(percentage));
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnUpdateComplete(WPARAM result, LPARAM)
{
    // The worker has closed the pipe before it reports.
    allowEndSession();
    m_logic.OnUpdateComplete(static_cast<std::uint32_t>(result));
    return Handled(0);
}

void UpdaterDialogWin32::holdOffEndSession()
{
    m_writing = true;
    // Shown by Windows beside the program when the user logs out or shuts down. Best
    // effort: without it the session is still refused.
    using CreateReason = BOOL(WINAPI*)(HWND, LPCWSTR);
    if (const auto create = User32Call<CreateReason>("ShutdownBlockReasonCreate"))
        create(m_hWnd, WideFromUtf8(texts::kShutdownBlockReason).c_str());
}

void UpdaterDialogWin32::allowEndSession()
{
    if (!m_writing) return;
    m_writing = false;
    using DestroyReason = BOOL(WINAPI*)(HWND);
    if (const auto destroy = User32Call<DestroyReason>("ShutdownBlockReasonDestroy")) destroy(m_hWnd);
}

HWND UpdaterDialogWin32::controlWindow(Control control) const
{
    return m_controls[static_cast<std::size_t>(control)];
}

void UpdaterDialogWin32::show(Control control, bool visible)
{
    ShowWindow(controlWindow(control), visible ? SW_SHOW : SW_HIDE);
}

void UpdaterDialogWin32::setText(Control control, const texts::Message& text)
{
    SetWindowTextW(controlWindow(control), WideFromUtf8(text.english()).c_str());
}

void UpdaterDialogWin32::setProgress(Control bar, int position)
{
    SendMessageW(controlWindow(bar), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void UpdaterDialogWin32::startTimer(int id, unsigned intervalMs)
{
    SetTimer(m_hWnd, static_cast<UINT_PTR>(id), intervalMs, nullptr);
}

void UpdaterDialogWin32::endDialog()
{
    EndDialog(m_hWnd, IDOK);
}

void UpdaterDialogWin32::showNotice(const texts::Message& text)
{
    wchar_t title[128] = {};
    GetWindowTextW(m_hWnd, title, 128);
    MessageBoxW(m_hWnd, WideFromUtf8(text.english()).c_str(), title, MB_OK | MB_ICONINFORMATION);
}

void UpdaterDialogWin32::withdrawNotices()
{
    // The notices are shown on this thread (the failure boxes on the workers' threads).
    EnumThreadWindows(GetCurrentThreadId(), &WithdrawNotice, reinterpret_cast<LPARAM>(m_hWnd));
}
