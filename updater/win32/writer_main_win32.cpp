// QuarnWriter.exe: writes one update into a Quarn, in a process of its own that nothing
// which ends the window can reach. QuarnUpdater.exe starts it once the update is
// downloaded and checked (writer_process_win32.h); it writes the update to its end whether
// or not the window is still there, reports progress and outcome over the pipe it
// inherited, records the write in the update history and exits. Not meant to be started
// by hand: without the window's arguments it writes nothing.
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/update_history.h"
#include "app/writer_report.h"
#include "core/compiled_catalogue.h"
#include "core/hex_text.h"
#include "core/texts.h"
#include "core/wide_text_win32.h"
#include "device/device_bus_win32.h"
#include "device/locator.h"
#include "device/update_worker.h"
#include "download/sha256_win32.h"
#include "framework/application_win32.h"
#include "win32/command_line_win32.h"
#include "win32/end_session_guard_win32.h"
#include "win32/sleep_inhibitor_win32.h"
#include "win32/ui_languages_win32.h"
#include "win32/update_history_win32.h"
#include "win32/writer_arguments.h"

namespace {

// The report pipe to the window. A window that is gone (its end of the pipe closed) makes
// each write fail at once; one that is stopped never holds the write up, as the pipe has
// room for every line of a write.
class Report : public Notifier {
public:
    Report(HANDLE pipe, HANDLE frontEnd) : m_pipe(pipe), m_frontEnd(frontEnd) {}

    bool send(Notification notification, std::uint32_t value) override
    {
        if (notification == Notification::UpdateProgress && value != m_lastProgress) {
            m_lastProgress = value;
            say(writer_report::Progress(value));
        }
        return true;  // the device is written to the end whoever listens
    }
    void showMessage(const texts::Message&) override {}

    void say(const std::string& line)
    {
        if (m_gone) return;
        DWORD written = 0;
        if (!WriteFile(m_pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) m_gone = true;
    }

    // Whether the window is still there: its process runs and its end of the pipe is open.
    bool frontEndPresent()
    {
        if (!m_gone && WaitForSingleObject(m_frontEnd, 0) == WAIT_OBJECT_0) m_gone = true;
        return !m_gone;
    }

private:
    HANDLE m_pipe;
    HANDLE m_frontEnd;
    bool m_gone = false;
    std::uint32_t m_lastProgress = 101;
};

// The update's section, mapped for reading: only a section that this process cannot map
// for writing (so that no one can change the bytes while they are written) and that
// holds `size` bytes.
class MappedUpdate {
public:
    MappedUpdate(HANDLE section, std::uint32_t size)
    {
        if (void* writable = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, size)) {
            UnmapViewOfFile(writable);
            return;
        }
        m_data = static_cast<const std::uint8_t*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, size));
    }
    ~MappedUpdate()
    {
        if (m_data != nullptr) UnmapViewOfFile(m_data);
    }
    MappedUpdate(const MappedUpdate&) = delete;
    MappedUpdate& operator=(const MappedUpdate&) = delete;

    const std::uint8_t* data() const { return m_data; }

private:
    const std::uint8_t* m_data = nullptr;
};

std::string UtcNow()
{
    SYSTEMTIME now = {};
    GetSystemTime(&now);
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", now.wYear, now.wMonth, now.wDay, now.wHour,
                  now.wMinute, now.wSecond);
    return text;
}

int RunWriter()
{
    std::vector<std::string> given;
    const std::vector<std::wstring> arguments = ProcessArguments();
    for (std::size_t i = 1; i < arguments.size(); ++i) given.push_back(Utf8FromWide(arguments[i]));
    const std::optional<WriterArguments> options = ParseWriterArguments(given);
    if (!options) {
        std::fputs("QuarnWriter: started by QuarnUpdater.exe, not by hand\n", stderr);
        return 64;
    }
    const HANDLE section = LongToHandle(options->section);
    Report report(LongToHandle(options->report), LongToHandle(options->frontEnd));

    const MappedUpdate mapped(section, options->size);
    CloseHandle(section);
    // Not a whole update that no one can change: nothing is written, nothing recorded.
    if (mapped.data() == nullptr) return 1;
    const std::uint8_t* update = mapped.data();
    const std::uint32_t size = options->size;

    // Logout, restart and shutdown wait for the write, and the computer stays awake.
    const texts::LanguageChoice language(UserUiLanguages());
    const EndSessionGuard endSession(WideFromUtf8(texts::Message(texts::kShutdownBlockReason).in(language)));
    Win32SleepInhibitor awake;
    const SleepInhibition held(awake);

    UpdateResult result;
    // As the history names the Quarn: by its id, the same across replugs, and its serial.
    PresentQuarn written{DevicePath(options->device), {}, {}};
    {
        // The one-updater lock and the write watchdog are the bus's, for the write.
        SetupApiDeviceBus bus(std::chrono::seconds(options->writeStallSeconds));
        DevicePath quarn(options->device);
        const std::optional<PresentQuarn> found =
            quarn.empty() ? FindQuarn(bus) : QuarnNamed(bus.presentQuarns(), options->device);
        if (found) {
            quarn = found->id;
            written = *found;
        }
        result = TransferUpdate(bus, report, quarn, update, size);
    }

    HistoryEntry entry;
    entry.time = UtcNow();
    entry.result = result == UpdateResult::Success ? "updated" : "failed";
    entry.text = std::string(texts::UpdateFailureText(result));
    entry.quarn = written.id.text();
    entry.serial = written.serial;
    entry.size = size;
    // The window's digest, taken in the download; only without one is the update hashed
    // here, once the write is over, so that it costs the write nothing.
    entry.sha256 = options->sha256.empty() ? LowerHex(Win32Sha256().digest(update, size)) : options->sha256;
    entry.source = options->source;
    entry.from = options->from;
    entry.signature = options->signature;
    entry.frontEndPresent = report.frontEndPresent();
    // A history that cannot be kept never changes the outcome: it is only said.
    if (const HistoryProblem problem = AppendToUpdateHistory(entry); !problem.path.empty()) {
        report.say(writer_report::HistoryProblem(problem.path, problem.reason));
        std::fprintf(stderr, "QuarnWriter: the update history %s could not be written: %s\n", problem.path.c_str(),
                     problem.reason.c_str());
    }
    report.say(writer_report::Outcome(result));
    return result == UpdateResult::Success ? 0 : 1;
}

class QuarnWriterApp : public Win32Application {
public:
    QuarnWriterApp() : Win32Application(L"QuarnWriter") {}
    BOOL InitInstance() override
    {
        setExitStatus(RunWriter());
        return FALSE;
    }
};

}  // namespace

// The one application object, constructed before WinMain.
QuarnWriterApp theWriter;
