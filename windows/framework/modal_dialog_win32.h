#pragma once

#include <windows.h>

#include <cstddef>

class ModalDialog;

// A message table: which member handles which window message. A handler returns what
// the dialog procedure returns: FALSE hands the message on to the default processing.
using DialogMessageHandler = INT_PTR (ModalDialog::*)(WPARAM, LPARAM);
struct DialogMessageEntry {
    UINT message;            // a fixed message number; unused when `registered` is set
    const UINT* registered;  // a message number registered at run time, read at dispatch
    DialogMessageHandler handler;
};
struct DialogMessageMap {
    const DialogMessageEntry* entries;
    std::size_t count;
};

// Binds a handler of a derived dialog to the table's type.
template <class Derived>
DialogMessageHandler DialogHandler(INT_PTR (Derived::*handler)(WPARAM, LPARAM))
{
    return static_cast<DialogMessageHandler>(handler);
}

// A modal dialog on a template from the program's resources.
class ModalDialog {
public:
    ModalDialog(UINT templateId, HWND parent);
    virtual ~ModalDialog();
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    virtual const DialogMessageMap& GetMessageMap() const;

    // Shows the dialog and returns the code it was ended with, or -1 when it could not
    // be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();      // ends the dialog with IDOK
    virtual void OnCancel();  // ends the dialog with IDCANCEL

    // What a handler returns for a message it has handled whose sender reads `result`.
    INT_PTR Handled(LRESULT result);

    // A WM_PAINT handler's work while the window is minimized: `icon` centred on the
    // erased background. FALSE (the dialog paints itself) when it is not minimized.
    INT_PTR PaintIconWhenMinimized(HICON icon);

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HWND m_parent;
};
