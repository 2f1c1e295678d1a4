#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "linux/sleep_inhibitor_logind.h"
#include "window/device_write.h"
#include "window/settings.h"

// The descriptors through which the writer process receives the update and reports back.
inline constexpr int kWriterUpdateDescriptor = 3;
inline constexpr int kWriterReportDescriptor = 4;
// Open in the writer when logind granted the front end's inhibitor: the writer holds it
// until it ends, so that sleep and shutdown stay held off for the whole write even when the
// front end has gone.
inline constexpr int kWriterInhibitorDescriptor = 5;

// The path of the writer program: beside the front ends' folder under
// libexec/quarn-updater/, as installed and as built.
std::string WriterProgramPath();

// The device write in a process of its own (quarn-writer), so that nothing that ends the
// front end (its terminal or output pipe closing, its display server ending, the window
// killed or crashing, the session ending) cuts the write short. The update goes to the
// writer as a sealed memory file, without a copy, with logind's sleep inhibitor; the
// writer runs in a session of its own with every ending signal blocked, reports progress
// and outcome over a pipe that this object relays to the window, and records each write in
// the update history. When the window has gone, the writer finishes alone.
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

    void run(Notifier& notifier) override;

private:
    UpdateResult write(Notifier& notifier);

    UpdaterSettings m_settings;
    std::string m_program;
    std::string m_source = "server";
    std::string m_from;
    HistoryProblemHandler m_onHistoryProblem;
    LogindSleepInhibitor m_inhibitor;
};
