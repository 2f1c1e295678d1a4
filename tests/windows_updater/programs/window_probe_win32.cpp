// Looks at the running QuarnUpdater from outside, as a person would, and acts on it:
//   [--window HANDLE] COMMAND   acts on that updater window (as `windows` lists them);
//                         without it, on the first updater window found
//   windows               lists the handles of the updater windows as JSON
//   state                 prints the window's controls and any message box as JSON
//   click ID              presses the window's button ID (BM_CLICK)
//   answer                reads the message box of the updater, presses its OK, prints it
//   boxplace              prints where the message box lies on the screen and the work
//                         area of its screen, as JSON: {"box": [l, t, r, b], "work": [...]}
//   close                 asks the window to close (WM_CLOSE, as the close box does)
//   notify NAME VALUE     sends the window message registered as NAME with VALUE, as a
//                         worker does
//   capture FILE.bmp      saves the window's pixels as shown on the screen, and prints
//                         where each control lies in that picture
//   endsession KIND       asks the window whether the session may end (WM_QUERYENDSESSION,
//                         KIND shutdown or logoff), as Windows does before it ends; prints
//                         the answer and the window's block reason (null where the system
//                         keeps no reasons)
//   interfaces            lists the present interfaces of the Quarn's class in SetupAPI's
//                         order, each with whether its path opens (needs no window)
// Exit status: 0 done, 3 no updater window, 4 no message box, 2 bad use.
#include <windows.h>
#include <commctrl.h>
#include <setupapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    // The window's notices carry its title too; only the window has the status line.
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (ClassOf(window) == L"#32770" && std::wstring(title) == L"Quarn Updater" &&
        GetDlgItem(window, 1006) != nullptr) {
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
        if (ClassOf(control) == PROGRESS_CLASSW) {
            DWORD_PTR position = 0;
            SendMessageTimeoutW(control, PBM_GETPOS, 0, 0, SMTO_NORMAL, 2000, &position);
            json += ", \"position\": " + std::to_string(position);
        }
        json += "}";
        first = false;
    }
    json += "}, \"enabled\": " + std::string(IsWindowEnabled(main) ? "true" : "false") + ", \"boxes\": [";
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
    std::printf("{\"box\": [%ld, %ld, %ld, %ld], \"work\": [%ld, %ld, %ld, %ld]}\n", box.left, box.top, box.right,
                box.bottom, work.left, work.top, work.right, work.bottom);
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

}  // namespace

int main(int argc, char** argv)
{
    HWND chosen = nullptr;
    if (argc >= 3 && std::string(argv[1]) == "--window") {
        chosen = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
        argc -= 2;
        argv += 2;
    }
    if (argc < 2) return 2;
    const std::string command = argv[1];
    if (command == "interfaces") return Interfaces();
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
    if (command == "click" && argc == 3) return Click(main, std::atoi(argv[2]));
    if (command == "answer") return Answer(main);
    if (command == "boxplace") return BoxPlace(main);
    if (command == "notify" && argc == 4) return Notify(main, argv[2], argv[3]);
    if (command == "close") return PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : 2;
    if (command == "capture" && argc == 3) return Capture(main, argv[2]);
    if (command == "endsession" && argc == 3) return EndSession(main, argv[2]);
    return 2;
}
