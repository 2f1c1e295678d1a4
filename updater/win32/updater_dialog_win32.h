#pragma once

#include <windows.h>

#include <array>

#include <string>
#include <utility>

#include "core/message.h"
#include "framework/modal_dialog_win32.h"
#include "picture/transparent_image_win32.h"
#include "app/dialog.h"
#include "app/dialog_controls.h"
#include "win32/dialog_layout.h"
#include "win32/gdi_object_win32.h"

class WindowNotifier;

// The updater's window on Win32: dialog template 102 run modally, its seven controls
// driven by CQuarnUpdaterDlg, the one-second timer, and the six worker notifications
// received as registered messages. While the Quarn is written the window refuses the
// end of the session (WM_QUERYENDSESSION) and tells Windows why.
//
// Every text is shown in the user's language (`language`). The window is laid out for
// the density of its screen (the program is per-monitor DPI aware), and again when
// Windows moves it to a screen of another density (WM_DPICHANGED).
class UpdaterDialogWin32 : public ModalDialog, private DialogControls {
public:
    UpdaterDialogWin32(UpdaterServices& services, WindowNotifier& notifier, const texts::Catalogue& language,
                       HWND parent = nullptr);
    ~UpdaterDialogWin32() override;

    const DialogMessageMap& GetMessageMap() const override;

    // A notice shown once the window is up (how the last write ended without its window).
    void setStartNotice(texts::Message notice) { m_startNotice = std::move(notice); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    INT_PTR OnPaint(WPARAM, LPARAM);
    INT_PTR OnQueryDragIcon(WPARAM, LPARAM);
    INT_PTR OnTimer(WPARAM timerId, LPARAM);
    INT_PTR OnDestroy(WPARAM, LPARAM);
    INT_PTR OnQueryEndSession(WPARAM, LPARAM);
    INT_PTR OnDpiChanged(WPARAM dpi, LPARAM suggested);
    INT_PTR OnSetFocus(WPARAM, LPARAM);
    INT_PTR OnDownloadBegin(WPARAM, LPARAM);
    INT_PTR OnDownloadProgress(WPARAM percentage, LPARAM);
    INT_PTR OnDownloadComplete(WPARAM success, LPARAM);
    INT_PTR OnUpdateBegin(WPARAM, LPARAM);
    INT_PTR OnUpdateProgress(WPARAM percentage, LPARAM);
    INT_PTR OnUpdateComplete(WPARAM result, LPARAM);
    INT_PTR OnStartNotice(WPARAM, LPARAM);

private:
    void show(Control control, bool visible) override;
    void setText(Control control, const texts::Message& text) override;
    void setProgress(Control bar, int position) override;
    void startTimer(int id, unsigned intervalMs) override;
    void endDialog() override;
    void showNotice(const texts::Message& text) override;
    // Answers OK to the notices this window's thread shows (message boxes it owns).
    void withdrawNotices() override;

    HWND controlWindow(Control control) const;
    static bool isTextLine(Control control);
    std::wstring shown(const texts::Message& text) const;
    // Lays the window and its controls out for a screen of `dpi`, with the dialog's font
    // made for it; at `suggested` (the place Windows proposes) when given.
    void layOut(int dpi, const RECT* suggested);
    // The status line sized for the text it holds: one line, or wrapped and grown upwards.
    void placeStatusLine();
    // While the update worker writes the Quarn, logout and shutdown are held off.
    void holdOffEndSession();
    void allowEndSession();

    HICON m_icon;  // shared icon from the resources: never destroyed
    const texts::Catalogue& m_language;
    CQuarnUpdaterDlg m_logic;
    CTransparentImage m_picture;
    GdiObject<HBITMAP> m_singleDrawing;  // the device picture's two drawings
    GdiObject<HBITMAP> m_doubleDrawing;
    GdiObject<HBITMAP> m_shownPicture;  // the drawing at the screen's size, as painted
    GdiObject<HFONT> m_font;            // the dialog's font, made for the screen's density
    DialogLayout m_layout;
    std::array<HWND, 7> m_controls{};  // by Control
    WindowNotifier& m_notifier;
    bool m_writing = false;  // from the update worker's start to its completion
    texts::Message m_startNotice;
};
