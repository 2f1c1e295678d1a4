/*
 * Sends what a run has to tell to either the JSON or the terminal controls, chosen once in the
 * constructor, and copies failure texts to standard error in both modes.
 */
#include "cli_report.h"

#include "linux/translation_qt.h"
#include "terminal_text.h"

CliReport::CliReport(bool json, std::FILE* out, bool interactive) : m_out(out)
{
    m_state = [] { return std::string_view("starting"); };
    if (json) {
        // Asks m_state anew at each call, so a function set later by setStateName takes effect.
        // The lambda holds this, so the report must stay at its address.
        m_json = std::make_unique<JsonControls>(out, [this] { return m_state(); });
    } else {
        m_terminal = std::make_unique<TerminalControls>(out, interactive);
    }
}

DialogControls& CliReport::controls()
{
    if (m_json) return *m_json;
    return *m_terminal;
}

void CliReport::setStateName(JsonControls::StateName state)
{
    m_state = std::move(state);
}

void CliReport::message(const texts::Message& text)
{
    // Failure texts carry the server's words (X-Quarn-Error, header values) and the
    // settings' values: never raw to the terminal.
    std::fprintf(stderr, "quarn-update: %s\n", TerminalSafe(quarn::translation::InLanguageUtf8(text)).c_str());
    if (m_json) m_json->message(text);
}

int CliReport::finish(std::string_view result, const texts::Message& text, int exitStatus)
{
    if (!text.empty()) {
        std::FILE* to = exitStatus == 0 ? m_out : stderr;
        // With --json a success text appears only in the outcome event, which keeps plain lines
        // out of the JSON output.
        if (exitStatus != 0 || !m_json)
            std::fprintf(to, "%s%s\n", exitStatus == 0 ? "" : "quarn-update: ",
                         TerminalSafe(quarn::translation::InLanguageUtf8(text)).c_str());
    }
    if (m_json) m_json->outcome(result, text, exitStatus);
    return exitStatus;
}
