// Looks at the running QuarnUpdater from outside, as a person would, and acts on it:
//   [--window HANDLE] COMMAND   acts on that updater window (as `windows` lists them);
//                         without it, on the first updater window found
//   windows               lists the handles of the updater windows as JSON
//   state                 prints the window's controls and any message box as JSON; each
//                         text and the button's with what its text needs, measured with
//                         the dialog's font ("MS Shell Dlg" at 8 points for the window's
//                         density) as the control lays it out, beside the room it has
//   measure WIDTH FILE    prints what each line of FILE (UTF-8 texts) would need as a text
//                         line WIDTH pixels wide, as in state: one JSON object a line
//   click ID              presses the window's button ID (BM_CLICK)
//   answer                reads the message box of the updater, presses its OK, prints it
//   boxplace              prints where the message box lies on the screen and the work
//                         area of its screen, as JSON: {"box": [l, t, r, b], "work": [...],
//                         "ok": [x, y, w, h], "text": [x, y, w, h], "first_line": N}: its
//                         OK button and its text control in its client area, and the first
//                         line the text control shows where it is an edit control (else null)
//   close                 asks the window to close (WM_CLOSE, as the close box does)
//   notify NAME VALUE     sends the window message registered as NAME with VALUE, as a
//                         worker does
//   capture FILE.bmp      saves the window's pixels as shown on the screen, and prints
//                         where each control lies in that picture
//   endsession KIND       asks the window whether the session may end (WM_QUERYENDSESSION,
//                         KIND shutdown or logoff), as Windows does before it ends; prints
//                         the answer and the window's block reason (null where the system
//                         keeps no reasons)
//   terminate             ends the window's process at once (TerminateProcess)
//   crash                 makes the window's process crash (a thread of it started where no
//                         code is)
//   writer-endsession KIND  as endsession, asked of the writer's hidden window (needs no
//                         updater window)
//   interfaces            lists the present interfaces of the Quarn's class in SetupAPI's
//                         order, each with whether its path opens (needs no window)
//   accessible            prints what a screen reader is told of each control, through
//                         the control's accessible object (AccessibleObjectFromWindow):
//                         its name, description, role and value, as JSON
//   events SECONDS [STOP] listens to the window's accessibility events (a changed name, a
//                         changed live region) for SECONDS, or until the file STOP exists,
//                         and prints each as a JSON line; prints "listening" first, once
//                         it listens
//   key NAME              presses the key NAME (Return, Escape, Space) on whatever has the
//                         keyboard focus in the window, as the keyboard would
// Exit status: 0 done, 3 no updater window, 4 no message box, 2 bad use.
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "json_out.h"

namespace {

constexpr int kControlIds[] = {1000, 1, 1002, 1003, 1004, 1005, 1006};

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// A window's text as another process reads it: WM_GETTEXT, which the window answers.
std::wstring TextOf(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 2000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, 2000,
                        &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK FindMain(HWND window, LPARAM data)
{
    // Found by its controls, not by its title, which is in the user's language: only the
    // window has the status line and the picture (its notices are dialogs too).
    if (ClassOf(window) == L"#32770" && GetDlgItem(window, 1006) != nullptr && GetDlgItem(window, 1000) != nullptr) {
        *reinterpret_cast<HWND*>(data) = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK CollectMain(HWND window, LPARAM data)
{
    HWND found = nullptr;
    FindMain(window, reinterpret_cast<LPARAM>(&found));
    if (found != nullptr) reinterpret_cast<std::vector<HWND>*>(data)->push_back(found);
    return TRUE;
}

std::vector<HWND> UpdaterWindows()
{
    std::vector<HWND> windows;
    EnumWindows(&CollectMain, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::string HandleText(HWND window)
{
    return std::to_string(static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
}

struct BoxSearch {
    DWORD process;
    HWND main;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<BoxSearch*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search.process && window != search.main && ClassOf(window) == L"#32770" && IsWindowVisible(window))
        search.boxes.push_back(window);
    return TRUE;
}

// The updater's other dialogs: its message boxes.
std::vector<HWND> MessageBoxesOf(HWND main)
{
    BoxSearch search{0, main, {}};
    GetWindowThreadProcessId(main, &search.process);
    EnumWindows(&CollectBox, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

BOOL CALLBACK CollectText(HWND child, LPARAM data)
{
    auto& texts = *reinterpret_cast<std::vector<std::wstring>*>(data);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    const int kind = style & SS_TYPEMASK;
    if (ClassOf(child) == L"Static" && kind != SS_ICON && kind != SS_BITMAP) {
        std::wstring text = TextOf(child);
        if (!text.empty()) texts.push_back(text);
    } else if (ClassOf(child) == L"Edit") {
        // The box for a text too large for a message box shows it in an edit control,
        // whose lines end in CR LF.
        std::wstring text;
        for (const wchar_t c : TextOf(child))
            if (c != L'\r') text += c;
        if (!text.empty()) texts.push_back(text);
    }
    return TRUE;
}

std::string BoxJson(HWND box)
{
    std::vector<std::wstring> texts;
    EnumChildWindows(box, &CollectText, reinterpret_cast<LPARAM>(&texts));
    std::wstring text;
    for (const auto& piece : texts) text += (text.empty() ? L"" : L"\n") + piece;
    return "{\"caption\": " + JsonString(Utf8(TextOf(box))) + ", \"text\": " + JsonString(Utf8(text)) + "}";
}

// A control's rectangle in the window's client area, in pixels.
RECT ClientRect(HWND dialog, HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The density of the window's screen, where Windows knows it per window.
int WindowDpi(HWND window)
{
    using DpiForWindow = UINT(WINAPI*)(HWND);
    const auto dpiFor = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (dpiFor != nullptr && dpiFor(window) > 0) return static_cast<int>(dpiFor(window));
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

std::wstring Wide(const std::string& text)
{
    if (text.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

struct TextNeeds {
    SIZE size;          // in pixels
    std::wstring face;  // the font the system found for the dialog's
    int missingGlyphs;  // characters that font has no glyph for
};

// What `text` needs laid out `width` pixels wide (each line on its own when `oneLine`) in
// the dialog's font, "MS Shell Dlg" at 8 points made for the window's density.
TextNeeds Needs(HWND main, const std::wstring& text, int width, bool oneLine)
{
    LOGFONTW face = {};
    face.lfHeight = -MulDiv(8, WindowDpi(main), 72);
    face.lfCharSet = DEFAULT_CHARSET;
    wcscpy(face.lfFaceName, L"MS Shell Dlg");
    const HFONT font = CreateFontIndirectW(&face);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ before = SelectObject(dc, font);
    RECT needs = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needs,
              DT_CALCRECT | DT_NOPREFIX | (oneLine ? DT_SINGLELINE : DT_WORDBREAK | DT_CENTER));
    TextNeeds result{{needs.right - needs.left, needs.bottom - needs.top}, {}, 0};
    wchar_t used[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, used);
    result.face = used;
    std::vector<WORD> glyphs(text.size() + 1);
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    for (std::size_t i = 0; i < text.size(); ++i)
        if (glyphs[i] == 0xFFFF) ++result.missingGlyphs;
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return result;
}

std::string NeedsJson(const TextNeeds& needs)
{
    return "\"needs\": [" + std::to_string(needs.size.cx) + ", " + std::to_string(needs.size.cy) +
           "], \"face\": " + JsonString(Utf8(needs.face)) +
           ", \"missing_glyphs\": " + std::to_string(needs.missingGlyphs);
}

// What `text` needs in `control` and the room the control has for it, as JSON members:
// a text line wraps at its width, a button's text stays on one line inside its edge and
// the focus rectangle's margin.
std::string Fit(HWND main, HWND control, const std::wstring& text)
{
    RECT client;
    GetClientRect(control, &client);
    const bool button = ClassOf(control) == L"Button";
    const int insetX = button ? 2 * (GetSystemMetrics(SM_CXEDGE) + 1) : 0;
    const int insetY = button ? 2 * (GetSystemMetrics(SM_CYEDGE) + 1) : 0;
    return NeedsJson(Needs(main, text, client.right, button)) + ", \"room\": [" +
           std::to_string(client.right - insetX) + ", " + std::to_string(client.bottom - insetY) + "]";
}

// What each line of the file needs as a text line `width` pixels wide.
int Measure(HWND main, int width, const char* path)
{
    FILE* in = std::fopen(path, "rb");
    if (in == nullptr) return 2;
    std::string line;
    for (int c = std::fgetc(in);; c = std::fgetc(in)) {
        if (c == '\n' || c == EOF) {
            if (!line.empty()) std::printf("{%s}\n", NeedsJson(Needs(main, Wide(line), width, false)).c_str());
            line.clear();
            if (c == EOF) break;
        } else {
            line += static_cast<char>(c);
        }
    }
    std::fclose(in);
    return 0;
}

// The control of the window that has the keyboard focus, by its id; 0 for the window
// itself or another window.
int FocusedId(HWND main)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) || info.hwndFocus == nullptr) return -1;
    if (info.hwndFocus == main) return 0;
    return GetParent(info.hwndFocus) == main ? GetDlgCtrlID(info.hwndFocus) : -1;
}

int State(HWND main)
{
    RECT client;
    GetClientRect(main, &client);
    std::string json = "{\"window\": " + HandleText(main) + ", \"title\": " + JsonString(Utf8(TextOf(main))) +
                       ", \"client\": [" + std::to_string(client.right) + ", " + std::to_string(client.bottom) +
                       "], \"controls\": {";
    bool first = true;
    for (const int id : kControlIds) {
        const HWND control = GetDlgItem(main, id);
        if (control == nullptr) continue;
        const RECT place = ClientRect(main, control);
        char geometry[96];
        std::snprintf(geometry, sizeof geometry, "[%ld, %ld, %ld, %ld]", place.left, place.top, place.right,
                      place.bottom);
        json += std::string(first ? "" : ", ") + "\"" + std::to_string(id) + "\": {";
        json += "\"class\": " + JsonString(Utf8(ClassOf(control)));
        json += ", \"visible\": " + std::string(IsWindowVisible(control) ? "true" : "false");
        json += ", \"text\": " + JsonString(Utf8(TextOf(control)));
        json += ", \"style\": " + std::to_string(static_cast<unsigned long>(GetWindowLongW(control, GWL_STYLE)));
        json += ", \"place\": " + std::string(geometry);
        const LONG kind = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
        if (ClassOf(control) == L"Button" || (ClassOf(control) == L"Static" && kind != SS_BITMAP))
            json += ", " + Fit(main, control, TextOf(control));
        if (ClassOf(control) == PROGRESS_CLASSW) {
            DWORD_PTR position = 0;
            SendMessageTimeoutW(control, PBM_GETPOS, 0, 0, SMTO_NORMAL, 2000, &position);
            json += ", \"position\": " + std::to_string(position);
        }
        json += "}";
        first = false;
    }
    json += "}, \"enabled\": " + std::string(IsWindowEnabled(main) ? "true" : "false");
    RECT frame;
    GetWindowRect(main, &frame);
    json += ", \"dpi\": " + std::to_string(WindowDpi(main)) + ", \"focus\": " + std::to_string(FocusedId(main));
    json += ", \"frame\": [" + std::to_string(frame.left) + ", " + std::to_string(frame.top) + ", " +
            std::to_string(frame.right - frame.left) + ", " + std::to_string(frame.bottom - frame.top) + "]";
    json += ", \"boxes\": [";
    first = true;
    for (const HWND box : MessageBoxesOf(main)) {
        json += std::string(first ? "" : ", ") + BoxJson(box);
        first = false;
    }
    json += "]}";
    std::printf("%s\n", json.c_str());
    return 0;
}

int Click(HWND main, int id)
{
    const HWND button = GetDlgItem(main, id);
    if (button == nullptr) return 2;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 5000, &ignored);
    return 0;
}

int Notify(HWND main, const char* name, const char* value)
{
    std::wstring wide(name, name + std::strlen(name));
    const UINT message = RegisterWindowMessageW(wide.c_str());
    if (message == 0) return 2;
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(main, message, std::strtoul(value, nullptr, 10), 0, SMTO_NORMAL, 5000, &ignored) ? 0 : 2;
}

int Answer(HWND main)
{
    const std::vector<HWND> boxes = MessageBoxesOf(main);
    if (boxes.empty()) return 4;
    std::printf("%s\n", BoxJson(boxes.front()).c_str());
    std::fflush(stdout);
    PostMessageW(boxes.front(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

int BoxPlace(HWND main)
{
    const std::vector<HWND> boxes = MessageBoxesOf(main);
    if (boxes.empty()) return 4;
    RECT box;
    GetWindowRect(boxes.front(), &box);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(boxes.front(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    // A control's place in the box's client area, as [x, y, width, height].
    const auto placeOf = [&boxes](int id) {
        const HWND control = GetDlgItem(boxes.front(), id);
        RECT place = {};
        if (control != nullptr) {
            GetWindowRect(control, &place);
            MapWindowPoints(HWND_DESKTOP, boxes.front(), reinterpret_cast<POINT*>(&place), 2);
        }
        return "[" + std::to_string(place.left) + ", " + std::to_string(place.top) + ", " +
               std::to_string(place.right - place.left) + ", " + std::to_string(place.bottom - place.top) + "]";
    };
    constexpr int kTextId = 0xFFFF;  // the text's id in a message box
    const HWND text = GetDlgItem(boxes.front(), kTextId);
    std::string firstLine = "null";
    DWORD_PTR line = 0;
    if (text != nullptr && ClassOf(text) == L"Edit" &&
        SendMessageTimeoutW(text, EM_GETFIRSTVISIBLELINE, 0, 0, SMTO_NORMAL, 2000, &line))
        firstLine = std::to_string(line);
    std::printf("{\"box\": [%ld, %ld, %ld, %ld], \"work\": [%ld, %ld, %ld, %ld], \"ok\": %s, \"text\": %s, "
                "\"first_line\": %s}\n",
                box.left, box.top, box.right, box.bottom, work.left, work.top, work.right, work.bottom,
                placeOf(IDOK).c_str(), placeOf(kTextId).c_str(), firstLine.c_str());
    return 0;
}

bool SaveBmp(const char* path, int width, int height, const std::vector<std::uint8_t>& topDownBgr)
{
    const int stride = (width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(stride * height);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info, sizeof info, 1, out);
    for (int y = height - 1; y >= 0; --y)
        std::fwrite(topDownBgr.data() + static_cast<std::size_t>(y) * stride, 1, stride, out);
    std::fclose(out);
    return true;
}

int Capture(HWND main, const char* path)
{
    RECT window;
    GetWindowRect(main, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, width, height, screen, window.left, window.top, SRCCOPY);
    GdiFlush();
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels(static_cast<const std::uint8_t*>(bits),
                                     static_cast<const std::uint8_t*>(bits) +
                                         static_cast<std::size_t>(stride) * height);
    SelectObject(memory, previous);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!SaveBmp(path, width, height, pixels)) return 2;

    // Where each control lies in the picture, in pixels.
    std::string json = "{\"size\": [" + std::to_string(width) + ", " + std::to_string(height) + "], \"controls\": {";
    bool first = true;
    for (const int id : kControlIds) {
        const HWND control = GetDlgItem(main, id);
        if (control == nullptr) continue;
        RECT r;
        GetWindowRect(control, &r);
        char entry[128];
        std::snprintf(entry, sizeof entry, "%s\"%d\": [%ld, %ld, %ld, %ld]", first ? "" : ", ", id,
                      r.left - window.left, r.top - window.top, r.right - r.left, r.bottom - r.top);
        json += entry;
        first = false;
    }
    json += "}}";
    std::printf("%s\n", json.c_str());
    return 0;
}

// Whether this system keeps shutdown block reasons: tried on a window of this program.
bool BlockReasonsKept()
{
    const HWND own = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (own == nullptr) return false;
    const bool kept = ShutdownBlockReasonCreate(own, L"probe") != FALSE;
    if (kept) ShutdownBlockReasonDestroy(own);
    DestroyWindow(own);
    return kept;
}

int EndSession(HWND main, const std::string& kind)
{
    LPARAM flags = 0;
    if (kind == "logoff")
        flags = ENDSESSION_LOGOFF;
    else if (kind != "shutdown")
        return 2;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(main, WM_QUERYENDSESSION, 0, flags, SMTO_NORMAL, 5000, &answer)) return 2;
    std::string reason = "null";
    if (BlockReasonsKept()) {
        wchar_t text[1024] = {};
        DWORD length = 1024;
        reason = ShutdownBlockReasonQuery(main, text, &length) ? JsonString(Utf8(text)) : "\"\"";
    }
    std::printf("{\"answer\": %lu, \"reason\": %s}\n", static_cast<unsigned long>(answer), reason.c_str());
    return 0;
}

// The window's process, opened with `access`; null when it cannot be.
HANDLE WindowProcess(HWND main, DWORD access)
{
    DWORD id = 0;
    GetWindowThreadProcessId(main, &id);
    return id != 0 ? OpenProcess(access, FALSE, id) : nullptr;
}

// Ends the window's process as Task Manager's "End task" does: TerminateProcess, at once.
int Terminate(HWND main)
{
    const HANDLE process = WindowProcess(main, PROCESS_TERMINATE | SYNCHRONIZE);
    if (process == nullptr) return 2;
    const bool ended = TerminateProcess(process, 1) && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended ? 0 : 2;
}

// Makes the window's process crash: a thread started in it at an address where no code
// is raises an access violation that nothing handles.
int Crash(HWND main)
{
    const HANDLE process =
        WindowProcess(main, PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                PROCESS_VM_WRITE | PROCESS_VM_READ | SYNCHRONIZE);
    if (process == nullptr) return 2;
    const auto nowhere = reinterpret_cast<LPTHREAD_START_ROUTINE>(static_cast<std::uintptr_t>(0x10));
    const HANDLE thread = CreateRemoteThread(process, nullptr, 0, nowhere, nullptr, 0, nullptr);
    const bool ended = thread != nullptr && WaitForSingleObject(process, 20000) == WAIT_OBJECT_0;
    if (thread != nullptr) CloseHandle(thread);
    CloseHandle(process);
    return ended ? 0 : 2;
}

int Interfaces()
{
    static const GUID kQuarnInterface = {0x8E120C45, 0x4968, 0x4188, {0xBA, 0x19, 0x9A, 0x82, 0x36, 0x1C, 0x8F, 0xA8}};
    const HDEVINFO list =
        SetupDiGetClassDevsA(&kQuarnInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (list == INVALID_HANDLE_VALUE) return 2;
    std::string json = "[";
    for (DWORD index = 0;; ++index) {
        SP_DEVICE_INTERFACE_DATA record{};
        record.cbSize = sizeof record;
        if (!SetupDiEnumDeviceInterfaces(list, nullptr, &kQuarnInterface, index, &record)) break;
        DWORD required = 0;
        SetupDiGetDeviceInterfaceDetailA(list, &record, nullptr, 0, &required, nullptr);
        std::vector<std::uint8_t> buffer(required);
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(buffer.data());
        detail->cbSize = sizeof *detail;
        if (!SetupDiGetDeviceInterfaceDetailA(list, &record, detail, required, nullptr, nullptr)) continue;
        const HANDLE handle = CreateFileA(detail->DevicePath, GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool opens = handle != INVALID_HANDLE_VALUE;
        if (opens) CloseHandle(handle);
        json += std::string(index == 0 ? "" : ", ") + "{\"path\": " + JsonString(detail->DevicePath) +
                ", \"opens\": " + (opens ? "true" : "false") + "}";
    }
    SetupDiDestroyDeviceInfoList(list);
    std::printf("%s]\n", json.c_str());
    return 0;
}

std::string BstrJson(BSTR text)
{
    if (text == nullptr) return "null";
    const std::string json = JsonString(Utf8(std::wstring(text, SysStringLen(text))));
    SysFreeString(text);
    return json;
}

int Accessible(HWND main)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
    std::string json = "{";
    bool first = true;
    for (const int id : kControlIds) {
        const HWND control = GetDlgItem(main, id);
        IAccessible* object = nullptr;
        if (control == nullptr) continue;
        // By __uuidof: MinGW's oleacc import library has IID_IAccessible as a function stub.
        const HRESULT found = AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                                         __uuidof(IAccessible), reinterpret_cast<void**>(&object));
        if (FAILED(found) || object == nullptr) {
            json += std::string(first ? "" : ", ") + "\"" + std::to_string(id) +
                    "\": {\"error\": " + std::to_string(static_cast<unsigned long>(found)) + "}";
            first = false;
            continue;
        }
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        BSTR description = nullptr;
        BSTR value = nullptr;
        VARIANT role;
        VariantInit(&role);
        object->get_accName(self, &name);
        object->get_accDescription(self, &description);
        object->get_accValue(self, &value);
        object->get_accRole(self, &role);
        json += std::string(first ? "" : ", ") + "\"" + std::to_string(id) + "\": {\"name\": " + BstrJson(name) +
                ", \"description\": " + BstrJson(description) + ", \"value\": " + BstrJson(value) +
                ", \"role\": " + (role.vt == VT_I4 ? std::to_string(role.lVal) : std::string("null")) + "}";
        VariantClear(&role);
        object->Release();
        first = false;
    }
    std::printf("%s}\n", json.c_str());
    CoUninitialize();
    return 0;
}

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (window == nullptr) return;
    std::printf("{\"event\": %lu, \"id\": %d, \"object\": %ld, \"child\": %ld, \"text\": %s}\n",
                static_cast<unsigned long>(event), GetDlgCtrlID(window), static_cast<long>(object),
                static_cast<long>(child), JsonString(Utf8(TextOf(window))).c_str());
    std::fflush(stdout);
}

int Events(HWND main, int seconds, const char* stop)
{
    DWORD process = 0;
    GetWindowThreadProcessId(main, &process);
    constexpr DWORD kLiveRegionChanged = 0x8019;
    const HWINEVENTHOOK names = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, &OnWinEvent,
                                                process, 0, WINEVENT_OUTOFCONTEXT);
    const HWINEVENTHOOK live = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, &OnWinEvent, process, 0,
                                               WINEVENT_OUTOFCONTEXT);
    if (names == nullptr) return 2;
    std::printf("listening\n");
    std::fflush(stdout);
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    for (DWORD now = GetTickCount(); static_cast<LONG>(end - now) > 0; now = GetTickCount()) {
        if (stop != nullptr && GetFileAttributesA(stop) != INVALID_FILE_ATTRIBUTES) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(end - now, 100), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    UnhookWinEvent(names);
    if (live != nullptr) UnhookWinEvent(live);
    return 0;
}

int Key(HWND main, const std::string& name)
{
    UINT key = 0;
    if (name == "Return")
        key = VK_RETURN;
    else if (name == "Escape")
        key = VK_ESCAPE;
    else if (name == "Space")
        key = VK_SPACE;
    else
        return 2;
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    const HWND target = GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) && info.hwndFocus != nullptr
                            ? info.hwndFocus
                            : main;
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    // As the keyboard delivers them: the window's message loop translates and dispatches.
    PostMessageW(target, WM_KEYDOWN, key, scan | 1);
    PostMessageW(target, WM_KEYUP, key, scan | 1 | (1LL << 30) | (1LL << 31));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Window places and sizes in the screen's own pixels, whatever its density.
    using SetAware = BOOL(WINAPI*)();
    if (const auto aware = reinterpret_cast<SetAware>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDPIAware"))))
        aware();
    HWND chosen = nullptr;
    if (argc >= 3 && std::string(argv[1]) == "--window") {
        chosen = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "interfaces") return Interfaces();
    // The writer's hidden window, which Windows asks before the session ends.
    if (command == "writer-endsession" && argc == 3) {
        const HWND guard = FindWindowW(L"QuarnWriterEndSessionGuard", nullptr);
        return guard != nullptr ? EndSession(guard, argv[2]) : 3;
    }
    const std::vector<HWND> windows = UpdaterWindows();
    if (command == "windows") {
        std::string json = "[";
        for (const HWND window : windows) json += (json.size() > 1 ? ", " : "") + HandleText(window);
        std::printf("%s]\n", json.c_str());
        return 0;
    }
    HWND main = windows.empty() ? nullptr : windows.front();
    if (chosen != nullptr) main = std::find(windows.begin(), windows.end(), chosen) != windows.end() ? chosen : nullptr;
    if (main == nullptr) return 3;
    if (command == "state") return State(main);
    if (command == "accessible") return Accessible(main);
    if (command == "events" && (argc == 3 || argc == 4))
        return Events(main, std::atoi(argv[2]), argc == 4 ? argv[3] : nullptr);
    if (command == "key" && argc == 3) return Key(main, argv[2]);
    if (command == "measure" && argc == 4) return Measure(main, std::atoi(argv[2]), argv[3]);
    if (command == "click" && argc == 3) return Click(main, std::atoi(argv[2]));
    if (command == "answer") return Answer(main);
    if (command == "boxplace") return BoxPlace(main);
    if (command == "notify" && argc == 4) return Notify(main, argv[2], argv[3]);
    if (command == "close") return PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : 2;
    if (command == "capture" && argc == 3) return Capture(main, argv[2]);
    if (command == "endsession" && argc == 3) return EndSession(main, argv[2]);
    if (command == "terminate") return Terminate(main);
    if (command == "crash") return Crash(main);
    return 2;
}
