#include "win32/message_box_win32.h"

#include "win32/dialog_layout.h"
#include "win32/window_dpi_win32.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr WORD kTextId = 0xFFFF;  // the text's id in the system's message box too
constexpr WORD kEditClass = 0x0081;
constexpr WORD kButtonClass = 0x0080;
// Pixels on a 96 dpi screen, scaled for the box's screen.
constexpr int kMargin = 10;  // around the text and the button
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;

RECT WorkArea(HWND owner)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

// Whether the system's message box shows `text` within the screen: wrapped at its words as
// narrowly as a system's box may wrap it, it takes at most half of the work area's height,
// and no word is wider than that. Windows' box widens for a long text, up to two thirds of
// the work area; Wine's keeps the width of its template's text, 300 pixels at 96 dpi, and
// grows only in height, past the screen's edges.
bool FitsMessageBox(HWND owner, const std::wstring& text)
{
    constexpr int kNarrowestWrap = 300;  // pixels at 96 dpi
    const RECT area = WorkArea(owner);
    const int width =
        std::min<int>((area.right - area.left) * 2 / 3, MulDiv(kNarrowestWrap, WindowDpi(owner), kDefaultDpi));
    const int height = (area.bottom - area.top) / 2;
    // The structure as it was before Vista added a member: every release takes that size.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof metrics.lfMessageFont;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return text.size() < 1000;
    const HDC screen = GetDC(nullptr);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const HGDIOBJ previous = SelectObject(screen, font);
    RECT bounds = {0, 0, width, 0};
    DrawTextW(screen, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(screen, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return bounds.bottom - bounds.top <= height && bounds.right - bounds.left <= width;
}

// A dialog template in memory: the box, its text (a read-only edit control that scrolls)
// and its OK button. The sizes are set when the box opens.
class TextBoxTemplate {
public:
    TextBoxTemplate()
    {
        DLGTEMPLATE box = {};
        box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        box.cdit = 2;
        append(&box, sizeof box);
        appendWord(0);  // no menu
        appendWord(0);  // the dialog class
        appendWord(0);  // no title: set when it opens
        appendWord(8);  // the dialog font's size in points, and its name
        appendText(L"MS Shell Dlg");

        item(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
             kTextId, kEditClass);
        item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, kButtonClass, L"OK");
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void append(const void* data, std::size_t bytes)
    {
        const auto* words = static_cast<const WORD*>(data);
        m_words.insert(m_words.end(), words, words + bytes / sizeof(WORD));
    }
    void appendWord(WORD word) { m_words.push_back(word); }
    void appendText(const wchar_t* text)
    {
        for (; *text != L'\0'; ++text) m_words.push_back(static_cast<WORD>(*text));
        m_words.push_back(0);
    }
    void item(DWORD style, WORD id, WORD windowClass, const wchar_t* title = L"")
    {
        if (m_words.size() % 2 != 0) appendWord(0);  // each item starts on a DWORD boundary
        DLGITEMTEMPLATE control = {};
        control.style = style;
        control.cx = 10;
        control.cy = 10;
        control.id = id;
        append(&control, sizeof control);
        appendWord(0xFFFF);
        appendWord(windowClass);
        appendText(title);
        appendWord(0);  // no creation data
    }

    std::vector<WORD> m_words;
};

struct TextBoxContent {
    std::wstring text;
    std::wstring caption;
    std::wstring ok;
    HWND owner;
};

INT_PTR CALLBACK TextBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto& content = *reinterpret_cast<const TextBoxContent*>(lParam);
        SetWindowTextW(box, content.caption.c_str());
        SetDlgItemTextW(box, IDOK, content.ok.c_str());
        // Two thirds of the work area, in its middle.
        const RECT area = WorkArea(content.owner);
        const int width = (area.right - area.left) * 2 / 3;
        const int height = (area.bottom - area.top) * 2 / 3;
        SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
                     area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER);
        // The margins and the button for the density of the screen the box is on, as its
        // font is (the dialog manager makes the template's font for it).
        const int dpi = WindowDpi(box);
        const int margin = MulDiv(kMargin, dpi, kDefaultDpi);
        const int buttonWidth = MulDiv(kButtonWidth, dpi, kDefaultDpi);
        const int buttonHeight = MulDiv(kButtonHeight, dpi, kDefaultDpi);
        RECT client;
        GetClientRect(box, &client);
        const HWND text = GetDlgItem(box, kTextId);
        SetWindowPos(text, nullptr, margin, margin, client.right - 2 * margin,
                     client.bottom - buttonHeight - 3 * margin, SWP_NOZORDER);
        SetWindowPos(GetDlgItem(box, IDOK), nullptr, client.right - margin - buttonWidth,
                     client.bottom - margin - buttonHeight, buttonWidth, buttonHeight, SWP_NOZORDER);
        // The text is set once the control has its size, and shown from its first line: set
        // into the template's small control, or selected as the focus passes it, it would be
        // scrolled to its end.
        SetWindowTextW(text, content.text.c_str());
        SendMessageW(text, EM_SETSEL, 0, 0);
        SendMessageW(text, EM_SCROLLCARET, 0, 0);
        SetFocus(GetDlgItem(box, IDOK));
        return FALSE;  // the focus is set
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(box, IDOK);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

}  // namespace

void ShowTextBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT icon, std::wstring_view ok)
{
    const std::wstring shown(text);
    if (FitsMessageBox(owner, shown)) {
        const std::wstring title(caption);
        MessageBoxW(owner, shown.c_str(), title.c_str(), MB_OK | icon);
        return;
    }
    // The edit control breaks lines at CR LF only.
    TextBoxContent content{{}, std::wstring(caption), std::wstring(ok), owner};
    content.text.reserve(shown.size() + shown.size() / 16);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == L'\n' && (i == 0 || shown[i - 1] != L'\r')) content.text += L'\r';
        content.text += shown[i];
    }
    static const TextBoxTemplate kTemplate;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), kTemplate.get(), owner, &TextBoxProc,
                            reinterpret_cast<LPARAM>(&content));
}
