#pragma once

#include <windows.h>

// The main window's picture control on Win32: an ordinary static bitmap control of the
// dialog template whose paint is taken over, so that its picture is drawn with every
// pure-white pixel transparent over the dialog's background. Every other message keeps
// the static control's own handling. The bitmap stays the control's: it is read with
// STM_GETIMAGE on every paint and never kept, replaced or released here.
class CTransparentImage {
public:
    CTransparentImage() = default;
    ~CTransparentImage();
    CTransparentImage(const CTransparentImage&) = delete;
    CTransparentImage& operator=(const CTransparentImage&) = delete;

    // Takes over the dialog's control `id`; false when there is no such control.
    bool SubclassDlgItem(int id, HWND dialog);
    HWND GetSafeHwnd() const { return m_hWnd; }

    // Paints `picture` from now on in place of the control's bitmap (the picture made
    // for the screen's density); nullptr goes back to the control's own. The picture
    // stays the caller's, and must outlive its use here.
    void setPicture(HBITMAP picture);

private:
    static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    // False when the control has no picture, so that it paints itself as usual.
    bool OnPaint();

    HWND m_hWnd = nullptr;
    HBITMAP m_picture = nullptr;
};
