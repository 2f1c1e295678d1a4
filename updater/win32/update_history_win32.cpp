#include "win32/update_history_win32.h"

#include <windows.h>
#include <shlobj.h>

#include <string_view>
#include <vector>

#include "core/wide_text_win32.h"

namespace {

constexpr wchar_t kCompanyFolder[] = L"Quarn Technology";
constexpr wchar_t kProgramFolder[] = L"QuarnUpdater";
constexpr wchar_t kFileName[] = L"history.txt";
// The newest line is looked for in the file's end alone: a line is a few hundred bytes.
constexpr LONGLONG kTailBytes = 64 * 1024;

std::wstring LocalAppDataFolder()
{
    wchar_t folder[MAX_PATH] = {};
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) return {};
    return folder;
}

std::wstring HistoryFolder()
{
    const std::wstring base = LocalAppDataFolder();
    if (base.empty()) return {};
    return base + L"\\" + kCompanyFolder + L"\\" + kProgramFolder;
}

std::wstring HistoryFile()
{
    const std::wstring folder = HistoryFolder();
    return folder.empty() ? std::wstring() : folder + L"\\" + kFileName;
}

// The system's words for an error, on one line.
std::string SystemReason(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring reason = length > 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' ' || reason.back() == L'.'))
        reason.pop_back();
    if (reason.empty()) return "error " + std::to_string(error);
    return Utf8FromWide(reason);
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return m_handle; }
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

}  // namespace

std::string UpdateHistoryPath()
{
    const std::wstring file = HistoryFile();
    return file.empty() ? std::string("%LOCALAPPDATA%\\Quarn Technology\\QuarnUpdater\\history.txt")
                        : Utf8FromWide(file);
}

HistoryProblem AppendToUpdateHistory(const HistoryEntry& entry)
{
    const std::wstring folder = HistoryFolder();
    if (folder.empty()) return {UpdateHistoryPath(), "the local application data folder could not be found"};
    const std::wstring company = folder.substr(0, folder.rfind(L'\\'));
    for (const std::wstring& made : {company, folder}) {
        if (!CreateDirectoryW(made.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return {UpdateHistoryPath(), SystemReason(GetLastError())};
    }
    // Appending alone: every write lands at the file's end, whoever else appends.
    const FileHandle file(CreateFileW(HistoryFile().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return {UpdateHistoryPath(), SystemReason(GetLastError())};
    const std::string line = FormatHistoryLine(entry);
    DWORD written = 0;
    if (!WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
        return {UpdateHistoryPath(), SystemReason(GetLastError())};
    if (written != line.size()) return {UpdateHistoryPath(), "short write"};
    return {};
}

std::optional<HistoryEntry> LastHistoryEntry()
{
    const std::wstring path = HistoryFile();
    if (path.empty()) return std::nullopt;
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    LARGE_INTEGER start = {};
    start.QuadPart = size.QuadPart > kTailBytes ? size.QuadPart - kTailBytes : 0;
    if (!SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) return std::nullopt;
    std::vector<char> tail(static_cast<std::size_t>(size.QuadPart - start.QuadPart));
    DWORD got = 0;
    if (!tail.empty() && !ReadFile(file.get(), tail.data(), static_cast<DWORD>(tail.size()), &got, nullptr))
        return std::nullopt;
    std::string_view text(tail.data(), got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    const std::size_t lineStart = text.rfind('\n');
    // The first line of a tail may be cut: taken only when the tail is the whole file.
    if (lineStart == std::string_view::npos && start.QuadPart > 0) return std::nullopt;
    return ParseHistoryLine(text.substr(lineStart == std::string_view::npos ? 0 : lineStart + 1));
}
