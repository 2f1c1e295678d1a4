#include "picture/transparent_image_win32.h"

#include <commctrl.h>

#include "picture/transparent_paint_win32.h"

namespace {
constexpr UINT_PTR kSubclassId = 1;
}

CTransparentImage::~CTransparentImage()
{
    if (m_hWnd != nullptr) RemoveWindowSubclass(m_hWnd, &CTransparentImage::SubclassProc, kSubclassId);
}

bool CTransparentImage::SubclassDlgItem(int id, HWND dialog)
{
    const HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) return false;
    if (!SetWindowSubclass(control, &CTransparentImage::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    m_hWnd = control;
    return true;
}

LRESULT CALLBACK CTransparentImage::SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR data)
{
    auto* self = reinterpret_cast<CTransparentImage*>(data);
    switch (message) {
    case WM_PAINT:
        if (self->OnPaint()) return 0;
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, &CTransparentImage::SubclassProc, kSubclassId);
        self->m_hWnd = nullptr;
        break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void CTransparentImage::setPicture(HBITMAP picture)
{
    m_picture = picture;
    if (m_hWnd == nullptr) return;
    // What shows through the white is the dialog's background: the dialog paints it
    // again under the control before the new picture goes on it.
    const HWND dialog = GetParent(m_hWnd);
    RECT area;
    GetWindowRect(m_hWnd, &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(dialog, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

bool CTransparentImage::OnPaint()
{
    const auto picture = m_picture != nullptr
                             ? m_picture
                             : reinterpret_cast<HBITMAP>(SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    if (picture == nullptr) return false;

    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(m_hWnd, &paint);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The paint context clips to the update region, so only that part of the screen changes.
    PaintWithWhiteTransparent(dc, picture, client.right - client.left, client.bottom - client.top);
    EndPaint(m_hWnd, &paint);
    return true;
}
