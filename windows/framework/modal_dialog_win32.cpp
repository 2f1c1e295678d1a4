/*
 * Ties a Win32 modal dialog to a C++ object. DoModal passes the object through DialogBoxParam,
 * WM_INITDIALOG stores it in the window's DWLP_USER slot, and later messages fetch it from there
 * and go through Dispatch. The derived class's message table is tried first, then the built-in OK
 * and Cancel handling, then the application's command table.
 */
#include "framework/modal_dialog_win32.h"

#include "framework/application_win32.h"

ModalDialog::ModalDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

ModalDialog::~ModalDialog() = default;

const DialogMessageMap& ModalDialog::GetMessageMap() const
{
    static const DialogMessageMap empty{nullptr, 0};
    return empty;
}

INT_PTR ModalDialog::DoModal()
{
    const Win32Application* app = Win32Application::Instance();
    const HINSTANCE instance = app != nullptr ? app->instanceHandle() : GetModuleHandle(nullptr);
    return DialogBoxParam(instance, MAKEINTRESOURCE(m_templateId), m_parent, &ModalDialog::DialogProc,
                          reinterpret_cast<LPARAM>(this));
}

BOOL ModalDialog::OnInitDialog()
{
    return TRUE;
}

void ModalDialog::OnOK()
{
    EndDialog(m_hWnd, IDOK);
}

void ModalDialog::OnCancel()
{
    EndDialog(m_hWnd, IDCANCEL);
}

INT_PTR ModalDialog::Handled(LRESULT result)
{
    // A dialog procedure's return value mostly says whether the message was handled; the sender's
    // result is read from DWLP_MSGRESULT.
    SetWindowLongPtr(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR ModalDialog::PaintIconWhenMinimized(HICON icon)
{
    if (!IsIconic(m_hWnd)) return FALSE;

    PAINTSTRUCT paint;
    // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
    const HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The + 1 rounds an odd gap up: a client 37 wide and an icon 32 wide give (37 - 32 + 1) / 2 =
    // 3.
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, icon);
    EndPaint(m_hWnd, &paint);
    return TRUE;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModalDialog*>(lParam);
        SetWindowLongPtr(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = window;
        return self->OnInitDialog();
    }
    // Messages before WM_INITDIALOG (such as WM_SETFONT) find no object yet.
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtr(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    const INT_PTR result = self->Dispatch(message, wParam, lParam);
    // The window's last message: the link is cut only after Dispatch, so a handler for it still
    // has m_hWnd.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtr(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
    }
    return result;
}

INT_PTR ModalDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const DialogMessageMap& map = GetMessageMap();
    for (std::size_t i = 0; i < map.count; ++i) {
        const DialogMessageEntry& entry = map.entries[i];
        // A registered number of 0 (a failed registration) must never catch WM_NULL.
        const bool matches = entry.registered != nullptr ? (*entry.registered != 0 && *entry.registered == message)
                                                         : entry.message == message;
        // The first match decides, even when it returns FALSE: a table entry for WM_COMMAND keeps
        // OnOK, OnCancel and RouteCommand below from being reached.
        if (matches) return (this->*entry.handler)(wParam, lParam);
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default:
            if (Win32Application* app = Win32Application::Instance()) return app->RouteCommand(LOWORD(wParam));
            return FALSE;
        }
    }
    return FALSE;
}
