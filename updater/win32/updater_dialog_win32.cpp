#include "win32/updater_dialog_win32.h"

#include <commctrl.h>

#include <cwchar>
#include <string_view>
#include <utility>

#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "framework/application_win32.h"
#include "picture/scaled_picture_win32.h"
#include "resources/resource_ids.h"
#include "win32/accessibility_win32.h"
#include "win32/notifier_win32.h"
#include "win32/registered_messages_win32.h"
#include "win32/window_dpi_win32.h"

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

constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED (Windows 8.1 and later)
constexpr int kDialogFontPoints = 8;         // the template's "MS Shell Dlg" at 8 points
// Posted by OnInitDialog, so that the window is up before its start notice opens.
constexpr UINT kStartNoticeMessage = WM_APP + 1;

// The shutdown-block reason came with Vista, and each DPI call later still: looked up at
// run time, so that the program starts on Windows XP, which goes without them.
template <typename Call>
Call User32Call(const char* name)
{
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    return user != nullptr ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(user, name))) : nullptr;
}

// The window lays itself out on a change of density: the dialog manager of Windows 10
// 1703 and later would otherwise scale the template's positions and fonts itself, on top.
void KeepDialogManagerFromScaling(HWND dialog)
{
    using ChangeBehavior = BOOL(WINAPI*)(HWND, int, int);
    constexpr int kDisableAll = 1;  // DDC_DISABLE_ALL
    if (const auto set = User32Call<ChangeBehavior>("SetDialogDpiChangeBehavior"))
        set(dialog, kDisableAll, kDisableAll);
}

// The window's outer size for a client area, with the frame of a screen of `dpi`.
SIZE WindowSizeFor(HWND window, int clientWidth, int clientHeight, int dpi)
{
    RECT bounds = {0, 0, clientWidth, clientHeight};
    const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    const auto adjustForDpi = User32Call<AdjustForDpi>("AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr || !adjustForDpi(&bounds, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&bounds, style, FALSE, exStyle);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

// The dialog font's base units, as the dialog manager takes them: the average width of
// the Latin letters and the font's height.
DialogBaseUnits BaseUnitsOf(HFONT font)
{
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(screen, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen, &metrics);
    static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters = {};
    GetTextExtentPoint32W(screen, kLetters, 52, &letters);
    SelectObject(screen, before);
    ReleaseDC(nullptr, screen);
    return {(letters.cx / 26 + 1) / 2, metrics.tmHeight};
}

void Place(HWND control, const PixelRect& place)
{
    SetWindowPos(control, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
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

UpdaterDialogWin32::UpdaterDialogWin32(UpdaterServices& services, WindowNotifier& notifier,
                                       const texts::Catalogue& language, HWND parent)
    : ModalDialog(IDD_QUARNUPDATER_DIALOG, parent),
      m_icon(LoadIconW(ProgramInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))), m_language(language),
      m_logic(*this, services), m_notifier(notifier)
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
        {kDpiChangedMessage, nullptr, DialogHandler(&UpdaterDialogWin32::OnDpiChanged)},
        {WM_SETFOCUS, nullptr, DialogHandler(&UpdaterDialogWin32::OnSetFocus)},
        {kStartNoticeMessage, nullptr, DialogHandler(&UpdaterDialogWin32::OnStartNotice)},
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
    // The lines show texts as they are: an "&" in a setting's value is no underline.
    for (Control line : {Control::StatusText, Control::DownloadText, Control::UpdateText}) {
        const HWND window = controlWindow(line);
        SetWindowLongW(window, GWL_STYLE, GetWindowLongW(window, GWL_STYLE) | SS_NOPREFIX);
    }
    SetWindowTextW(m_hWnd, shown(texts::kWindowTitle).c_str());
    // What a screen reader says of the controls beside what they show. The text lines are
    // named by their texts, and read out as they change.
    DescribeControl(controlWindow(Control::Picture), shown(texts::kPictureName), shown(texts::kPictureDescription));
    DescribeControl(controlWindow(Control::DownloadProgress), shown(texts::kDownloadBarName),
                    shown(texts::kDownloadBarDescription));
    DescribeControl(controlWindow(Control::UpdateProgress), shown(texts::kUpdateBarName),
                    shown(texts::kUpdateBarDescription));
    DescribeControl(controlWindow(Control::StatusText), std::wstring(), shown(texts::kStatusDescription));
    for (Control line : {Control::StatusText, Control::DownloadText, Control::UpdateText})
        MarkLiveRegion(controlWindow(line));
    setText(Control::UpdateButton, texts::kUpdateButton);
    const HINSTANCE instance = ProgramInstance();
    m_singleDrawing.reset(static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDB_DEVICE_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    m_doubleDrawing.reset(static_cast<HBITMAP>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDB_DEVICE_PICTURE_2X), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    KeepDialogManagerFromScaling(m_hWnd);
    layOut(WindowDpi(m_hWnd), nullptr);

    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));

    // The workers report to this window from now on.
    m_notifier.attach(m_hWnd);
    m_logic.OnInitDialog();
    if (!m_startNotice.empty()) PostMessageW(m_hWnd, kStartNoticeMessage, 0, 0);
    return TRUE;  // the dialog sets the default focus
}

INT_PTR UpdaterDialogWin32::OnStartNotice(WPARAM, LPARAM)
{
    const texts::Message notice = std::exchange(m_startNotice, {});
    if (!notice.empty()) showNotice(notice);
    return Handled(TRUE);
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

INT_PTR UpdaterDialogWin32::OnSetFocus(WPARAM, LPARAM)
{
    // The dialog manager would pass the focus on to its first control, shown or not (the
    // picture): the focus is the button's where it is shown, else the window's own, whose
    // Enter and Escape are the dialog's commands.
    const HWND button = controlWindow(Control::UpdateButton);
    if (button != nullptr && IsWindowVisible(button)) SetFocus(button);
    return Handled(0);
}

INT_PTR UpdaterDialogWin32::OnDpiChanged(WPARAM dpi, LPARAM suggested)
{
    layOut(LOWORD(dpi), reinterpret_cast<const RECT*>(suggested));
    return Handled(0);
}

void UpdaterDialogWin32::layOut(int dpi, const RECT* suggested)
{
    // The template's font, made anew for the density: the one the dialog manager made
    // fits the density the window was created on only.
    LOGFONTW face = {};
    const auto current = reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
    if (current == nullptr || GetObjectW(current, sizeof face, &face) == 0) wcscpy(face.lfFaceName, L"MS Shell Dlg");
    face.lfHeight = -MulDiv(kDialogFontPoints, dpi, 72);
    face.lfWidth = 0;
    GdiObject<HFONT> font(CreateFontIndirectW(&face));
    if (font.get() == nullptr) return;
    for (Control control : kAllControls)
        SendMessageW(controlWindow(control), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    m_font = std::move(font);  // the font the controls had goes once they have the new one
    m_layout = LayOutDialog(BaseUnitsOf(m_font.get()), dpi);

    const SIZE size = WindowSizeFor(m_hWnd, m_layout.clientWidth, m_layout.clientHeight, dpi);
    if (suggested != nullptr)
        SetWindowPos(m_hWnd, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);

    Place(controlWindow(Control::Picture), m_layout.picture);
    Place(controlWindow(Control::UpdateButton), m_layout.button);
    Place(controlWindow(Control::DownloadProgress), m_layout.downloadBar);
    Place(controlWindow(Control::UpdateProgress), m_layout.updateBar);
    Place(controlWindow(Control::DownloadText), m_layout.downloadLine);
    Place(controlWindow(Control::UpdateText), m_layout.updateLine);
    placeStatusLine();

    // The picture drawn for the density: from the double drawing at 150 % and more, each
    // pixel taken whole (never smoothed), so that its white is still the pure white the
    // painting leaves out.
    const HBITMAP drawing = m_layout.drawing == PictureDrawing::Double && m_doubleDrawing.get() != nullptr
                                ? m_doubleDrawing.get()
                                : m_singleDrawing.get();
    GdiObject<HBITMAP> picture(ScaledPicture(drawing, m_layout.picture.width, m_layout.picture.height));
    m_picture.setPicture(picture.get());
    m_shownPicture = std::move(picture);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void UpdaterDialogWin32::placeStatusLine()
{
    const HWND line = controlWindow(Control::StatusText);
    if (line == nullptr || m_font.get() == nullptr) return;
    const int length = GetWindowTextLengthW(line);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(line, text.data(), length + 1)));

    const HDC dc = GetDC(line);
    const HGDIOBJ before = SelectObject(dc, m_font.get());
    RECT oneLine = {0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &oneLine, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    RECT wrapped = {0, 0, m_layout.statusRoom.width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, before);
    ReleaseDC(line, dc);
    Place(line,
          StatusLineFor(m_layout, oneLine.right - oneLine.left <= m_layout.clientWidth, wrapped.bottom - wrapped.top));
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
        create(m_hWnd, shown(texts::kShutdownBlockReason).c_str());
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

std::wstring UpdaterDialogWin32::shown(const texts::Message& text) const
{
    return WideFromUtf8(text.in(m_language));
}

bool UpdaterDialogWin32::isTextLine(Control control)
{
    return control == Control::StatusText || control == Control::DownloadText || control == Control::UpdateText;
}

void UpdaterDialogWin32::show(Control control, bool visible)
{
    const HWND window = controlWindow(control);
    const bool appears = visible && !IsWindowVisible(window);
    // A hidden button would keep the focus and take the keys unseen: the window takes it,
    // whose Enter is the update command (which does nothing then) and Escape the close.
    if (!visible && control == Control::UpdateButton && GetFocus() == window) SetFocus(m_hWnd);
    ShowWindow(window, visible ? SW_SHOW : SW_HIDE);
    if (!appears) return;
    if (control == Control::UpdateButton) {
        // The one control that takes the keyboard has the focus whenever it is there, so
        // that Enter or Space presses it.
        SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
    } else if (isTextLine(control)) {
        // Each state shows its news in a text line, whose text is set before it is shown;
        // a screen reader passes over changes of what is not on the screen, so the line
        // is announced again as it appears.
        AnnounceNewText(window);
    }
}

void UpdaterDialogWin32::setText(Control control, const texts::Message& text)
{
    const HWND window = controlWindow(control);
    SetWindowTextW(window, shown(text).c_str());
    if (control == Control::StatusText) placeStatusLine();
    if (isTextLine(control) && IsWindowVisible(window)) AnnounceNewText(window);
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
    MessageBoxW(m_hWnd, shown(text).c_str(), title, MB_OK | MB_ICONINFORMATION);
}

void UpdaterDialogWin32::withdrawNotices()
{
    // The notices are shown on this thread (the failure boxes on the workers' threads).
    EnumThreadWindows(GetCurrentThreadId(), &WithdrawNotice, reinterpret_cast<LPARAM>(m_hWnd));
}
