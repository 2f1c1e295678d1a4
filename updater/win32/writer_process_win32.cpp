#include "win32/writer_process_win32.h"

#include <windows.h>

#include <optional>
#include <vector>

#include "app/update_history.h"
#include "app/writer_report.h"
#include "core/device_write_layout.h"
#include "core/hex_text.h"
#include "core/wide_text_win32.h"
#include "win32/command_line_win32.h"
#include "win32/writer_arguments.h"

namespace {

constexpr wchar_t kWriterFileName[] = L"QuarnWriter.exe";
// Room for every line a write reports many times over (a hundred percentages and an
// outcome): the writer never waits for a window that does not read.
constexpr DWORD kReportPipeBytes = 64 * 1024;

class OwnedHandle {
public:
    OwnedHandle() = default;
    explicit OwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    HANDLE get() const { return m_handle; }
    HANDLE* out() { return &m_handle; }
    void reset()
    {
        if (m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
        m_handle = nullptr;
    }

private:
    HANDLE m_handle = nullptr;
};

// A copy of `handle` that a child started with inherited handles receives, with `access`
// only (0: the same access).
bool InheritableCopy(HANDLE handle, DWORD access, OwnedHandle& copy)
{
    return DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), copy.out(), access, TRUE,
                           access == 0 ? DUPLICATE_SAME_ACCESS : 0) != 0;
}

// Starts the writer, out of any job the window runs in where the job allows it (a job
// that ends its processes with the window would end the write with it). False when it
// could not be started.
bool StartWriter(const std::wstring& program, const std::wstring& commandLine, OwnedHandle& process)
{
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    const DWORD flags[] = {CREATE_BREAKAWAY_FROM_JOB | CREATE_NO_WINDOW, CREATE_NO_WINDOW};
    for (const DWORD flag : flags) {
        if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, flag, nullptr, nullptr, &startup,
                           &started)) {
            CloseHandle(started.hThread);
            *process.out() = started.hProcess;
            return true;
        }
        // A job that does not allow breaking away refuses the flag with access denied.
        if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    }
    return false;
}

// The report pipe, read line by line.
class ReportReader {
public:
    explicit ReportReader(HANDLE pipe) : m_pipe(pipe) {}

    // The next whole line, without its end; nullopt once the writer has closed the pipe.
    std::optional<std::string> next()
    {
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            char chunk[512];
            DWORD got = 0;
            if (!ReadFile(m_pipe, chunk, sizeof chunk, &got, nullptr) || got == 0) return std::nullopt;
            m_buffer.append(chunk, got);
        }
    }

private:
    HANDLE m_pipe;
    std::string m_buffer;
};

}  // namespace

std::wstring WriterProcessWrite::WriterProgramPath()
{
    std::vector<wchar_t> self(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) return kWriterFileName;
        if (length < self.size()) break;
        self.resize(self.size() * 2);
    }
    std::wstring path(self.data());
    const std::size_t slash = path.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + kWriterFileName;
}

WriterProcessWrite::WriterProcessWrite(UpdaterSettings settings, std::wstring program)
    : m_settings(std::move(settings)), m_program(std::move(program))
{}

void WriterProcessWrite::run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn)
{
    // The window closed before anything was written: the Quarn stays untouched.
    if (!notifier.send(Notification::UpdateBegin, 0)) return;
    const UpdateResult result = write(notifier, update, quarn);
    notifier.send(Notification::UpdateComplete, static_cast<std::uint32_t>(result));
}

UpdateResult WriterProcessWrite::write(Notifier& notifier, UpdateBuffer& update, const DevicePath& quarn)
{
    // Without a whole header block there is no layout to send; the device is not touched.
    if (!update.held() || update.size() < device_write_layout::kHeaderBlockSize) return UpdateResult::UpdateTooShort;
    // Only an update in a sealed section is handed on: the writer maps the download's own
    // memory, and no one can change it meanwhile.
    if (update.memoryFile() < 0) return UpdateResult::WriterNotStarted;

    // Each handle the writer receives is an inheritable copy made for this start alone
    // and closed here once it has started: the window keeps no end of the writer's.
    OwnedHandle section;
    OwnedHandle self;
    OwnedHandle reportRead;
    OwnedHandle reportWriteEnd;
    OwnedHandle reportWrite;
    if (!InheritableCopy(LongToHandle(update.memoryFile()), FILE_MAP_READ, section) ||
        !DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), self.out(), SYNCHRONIZE, TRUE,
                         0) ||
        !CreatePipe(reportRead.out(), reportWriteEnd.out(), nullptr, kReportPipeBytes) ||
        !InheritableCopy(reportWriteEnd.get(), 0, reportWrite))
        return UpdateResult::WriterNotStarted;
    reportWriteEnd.reset();

    WriterArguments arguments;
    arguments.section = HandleToLong(section.get());
    arguments.report = HandleToLong(reportWrite.get());
    arguments.frontEnd = HandleToLong(self.get());
    arguments.size = update.size();
    arguments.device = quarn.text();
    arguments.writeStallSeconds = m_settings.writeStallSeconds;
    arguments.from = m_settings.updateServer;
    // With the maker's key set, no update reaches the write unchecked.
    arguments.signature = m_settings.updateKey ? kHistorySignatureChecked : kHistorySignatureNone;
    // The download's digest, for the history: the writer then does not hash the update.
    if (update.sha256()) arguments.sha256 = LowerHex(*update.sha256());
    std::vector<std::wstring> line = {m_program};
    for (const std::string& argument : FormatWriterArguments(arguments)) line.push_back(WideFromUtf8(argument));

    OwnedHandle writer;
    const bool started = StartWriter(m_program, CommandLineOf(line), writer);
    section.reset();
    self.reset();
    reportWrite.reset();
    // The writer maps the section itself from here (or, not started, nothing is written).
    update.release();
    if (!started) return UpdateResult::WriterNotStarted;

    std::optional<UpdateResult> outcome;
    ReportReader reader(reportRead.get());
    while (!outcome) {
        const std::optional<std::string> text = reader.next();
        if (!text) break;
        const std::optional<writer_report::Line> report = writer_report::Parse(*text);
        if (!report) continue;
        switch (report->kind) {
        case writer_report::Line::Kind::Progress:
            // With the window gone the write still goes on, in the writer, to its end; there
            // is no one left to tell how it ends.
            if (!notifier.send(Notification::UpdateProgress, report->value)) return UpdateResult::Success;
            break;
        case writer_report::Line::Kind::HistoryProblem:
            if (m_onHistoryProblem) m_onHistoryProblem(report->path, report->reason);
            break;
        case writer_report::Line::Kind::Outcome: outcome = static_cast<UpdateResult>(report->value); break;
        }
    }
    return outcome.value_or(UpdateResult::WriterEnded);
}
