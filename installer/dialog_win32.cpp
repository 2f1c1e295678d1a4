#include "dialog_win32.h"

#include "application_win32.h"

Dialog::Dialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

Dialog::~Dialog() = default;

const MessageMap& Dialog::GetMessageMap() const
{
    static const MessageMap empty{nullptr, 0};
    return empty;
}

INT_PTR Dialog::DoModal()
{
    const Application* app = Application::Instance();
    const HINSTANCE instance = app != nullptr ? app->instanceHandle() : GetModuleHandleA(nullptr);
    return DialogBoxParamA(instance, MAKEINTRESOURCEA(m_templateId), m_parent, &Dialog::DialogProc,
                           reinterpret_cast<LPARAM>(this));
}

BOOL Dialog::OnInitDialog()
{
    return TRUE;
}

void Dialog::OnOK()
{
    EndDialog(m_hWnd, IDOK);
}

void Dialog::OnCancel()
{
    EndDialog(m_hWnd, IDCANCEL);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<Dialog*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = window;
        return self->OnInitDialog();
    }
    // Messages before WM_INITDIALOG (such as WM_SETFONT) find no object yet.
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrA(window, DWLP_USER));
    if (self == nullptr) return FALSE;
    const INT_PTR result = self->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) self->m_hWnd = nullptr;
    return result;
}

INT_PTR Dialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const MessageMap& map = GetMessageMap();
    for (std::size_t i = 0; i < map.count; ++i) {
        if (map.entries[i].message == message) return (this->*map.entries[i].handler)(wParam, lParam);
    }
    if (message == WM_COMMAND) {
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default:
            if (Application* app = Application::Instance()) return app->RouteCommand(LOWORD(wParam));
            return FALSE;
        }
    }
    return FALSE;
}
