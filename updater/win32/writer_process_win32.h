#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/device_write.h"
#include "app/settings.h"

// The device write in a process of its own, QuarnWriter.exe beside QuarnUpdater.exe, so
// that nothing that ends the window (Task Manager, taskkill /F, TerminateProcess, Windows
// ending a program that does not respond, a crash) cuts the write short. The writer is
// started once the update is downloaded and checked, with everything it needs on its
// command line and in the handles it inherits: the update's section (sealed: a handle that
// can only map it for reading, the memory the download filled, never copied), the write
// end of the report pipe and a handle to this process (to tell whether the window was
// still there at the end). Its start is the hand-over: before it nothing is written,
// after it the writer writes the whole update whatever becomes of the window, holding the
// one-updater lock, the write watchdog, the sleep request and the refusal of the
// session's end, and records the write in the update history.
class WriterProcessWrite : public DeviceWrite {
public:
    // `settings` give the write stall time and what the history records as the update's
    // origin; `program` is the writer's full path (by default beside this program's file).
    explicit WriterProcessWrite(UpdaterSettings settings, std::wstring program = WriterProgramPath());

    // Called when the writer could not keep the update history: its path and the reason.
    using HistoryProblemHandler = std::function<void(std::string_view path, std::string_view reason)>;
    void setHistoryProblemHandler(HistoryProblemHandler handler) { m_onHistoryProblem = std::move(handler); }

    void run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn) override;

    // QuarnWriter.exe in the folder of this program's own file: never one found on a
    // search path or in the current folder.
    static std::wstring WriterProgramPath();

private:
    UpdateResult write(Notifier& notifier, UpdateBuffer& update, const DevicePath& quarn);

    UpdaterSettings m_settings;
    std::wstring m_program;
    HistoryProblemHandler m_onHistoryProblem;
};
