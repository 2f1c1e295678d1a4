#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "json_controls.h"
#include "terminal_controls.h"

// Where quarn-update tells what happens: lines for a person (a terminal, or a log with one
// line per step and per 10 %), or with --json one JSON object per line; failure texts go
// to standard error in both, so that a script that only reads the exit status sees them.
class CliReport {
public:
    CliReport(bool json, std::FILE* out, bool interactive);

    DialogControls& controls();
    // The window state that --json reports; set once the state machine exists.
    void setStateName(JsonControls::StateName state);

    // A failure's reason, as the window would show it in a message box.
    void message(const texts::Message& text);
    // Whether the update that was written or saved had its signature checked with the
    // maker's key; with --json only, before the outcome.
    void signature(bool checked)
    {
        if (m_json) m_json->signature(checked);
    }
    // The end of the run: the text (on standard error when the run failed, else on
    // standard output) and, with --json, the outcome event. Returns `exitStatus`.
    int finish(std::string_view result, const texts::Message& text, int exitStatus);

    texts::Message statusText() const { return m_terminal ? m_terminal->statusText() : m_json->statusText(); }

private:
    std::FILE* m_out;
    JsonControls::StateName m_state;
    std::unique_ptr<TerminalControls> m_terminal;
    std::unique_ptr<JsonControls> m_json;
};
