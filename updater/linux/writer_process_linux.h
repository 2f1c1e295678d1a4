#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/device_write.h"
#include "app/settings.h"
#include "linux/sleep_inhibitor_logind.h"

// The descriptors through which the writer process receives the update and reports back.
// The hand-over is one message on a local socket: the memory file the download filled,
// sealed against every change (the writer maps that one copy; several writers read the
// same one) and, when logind granted the front end's inhibitor, a copy of it (the writer
// holds it until it ends, so that sleep and shutdown stay held off for the whole write even
// when the front end has gone), with the arguments known only then (the update's size, its
// SHA-256 for the history, the Quarn to write). The writer that finds the socket closed
// with no message ends at once, having written nothing.
inline constexpr int kWriterHandOverDescriptor = 3;
inline constexpr int kWriterReportDescriptor = 4;

// The path of the writer program: beside the front ends' folder under
// libexec/quarn-updater/, as installed and as built.
std::string WriterProgramPath();

// The device write in a process of its own (quarn-writer), so that nothing that ends the
// front end (its terminal or output pipe closing, its display server ending, the window
// killed or crashing, the session ending) cuts the write short. The update must be held
// in a sealed memory file (UpdateBlock::Memory::Shared): the writer is handed that file,
// whole, with logind's sleep inhibitor, before anything is written; the writer runs in a
// session of its own with every ending signal blocked, reports progress and outcome over a
// socket that this object relays to the window, and records each write in the update
// history. When the window has gone, the writer finishes alone.
class WriterProcessWrite : public DeviceWrite {
public:
    // `settings` say which Quarns the writer looks for (simulated or on the USB bus) and
    // the write stall time.
    explicit WriterProcessWrite(UpdaterSettings settings, std::string program = WriterProgramPath());

    // What the history records as the update's origin: the server (the default, from the
    // settings) or an update file.
    void setSourceFile(std::string path);

    // Called when the writer could not keep the update history: its path and the reason.
    using HistoryProblemHandler = std::function<void(std::string_view path, std::string_view reason)>;
    void setHistoryProblemHandler(HistoryProblemHandler handler) { m_onHistoryProblem = std::move(handler); }

    ~WriterProcessWrite() override;
    WriterProcessWrite(const WriterProcessWrite&) = delete;
    WriterProcessWrite& operator=(const WriterProcessWrite&) = delete;

    // Starts the writer ahead, so that it is ready when the update is (its start is then
    // not part of the write's time). A writer already started and waiting is kept.
    void prepare() override;
    void run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn) override;

private:
    UpdateResult write(Notifier& notifier, UpdateBuffer& update, const DevicePath& quarn);
    // Starts a writer that waits for its update; false when it could not be started.
    bool startWriter();
    void discardStartedWriter();

    UpdaterSettings m_settings;
    std::string m_program;
    std::string m_source = "server";
    std::string m_from;
    HistoryProblemHandler m_onHistoryProblem;
    LogindSleepInhibitor m_inhibitor;
    // The writer started ahead, waiting for its update: its process, the socket that hands
    // it over and the report socket's end; -1 when none waits.
    pid_t m_startedPid = -1;
    int m_handOver = -1;
    int m_report = -1;
};
