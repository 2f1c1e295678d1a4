#pragma once

#include <windows.h>

#include <cstddef>

class Dialog;

// A message table: which member handles which window message. A handler returns what
// the dialog procedure returns: FALSE hands the message on to the default processing.
using MessageHandler = INT_PTR (Dialog::*)(WPARAM, LPARAM);
struct MessageEntry {
    UINT message;
    MessageHandler handler;
};
struct MessageMap {
    const MessageEntry* entries;
    std::size_t count;
};

// A modal dialog on a template from the program's resources.
class Dialog {
public:
    Dialog(UINT templateId, HWND parent);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    virtual const MessageMap& GetMessageMap() const;

    // Shows the dialog and returns the code it was ended with, or -1 when it could not
    // be created.
    INT_PTR DoModal();

    HWND GetSafeHwnd() const { return m_hWnd; }

protected:
    virtual BOOL OnInitDialog();
    // Ends the dialog with IDOK. A dialog with controls to read would read them first.
    virtual void OnOK();
    virtual void OnCancel();

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HWND m_parent;
};

// Binds a handler of a derived dialog to the table's type.
template <class Derived>
MessageHandler MessageHandlerOf(INT_PTR (Derived::*handler)(WPARAM, LPARAM))
{
    return static_cast<MessageHandler>(handler);
}
