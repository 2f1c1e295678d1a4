#include "json_controls.h"

#include <QJsonObject>

#include "app/dialog.h"
#include "json_line.h"

namespace {

const char* StepName(Control control)
{
    return control == Control::DownloadProgress || control == Control::DownloadText ? "download" : "update";
}

}  // namespace

std::string_view StateEventName(int state)
{
    switch (state) {
    case AwaitingDevice: return "awaiting_device";
    case DeviceReady: return "device_ready";
    case Downloading: return "downloading";
    case Updating: return "updating";
    case Finished: return "finished";
    }
    // Any other value gets the name that CliReport also uses until a state function is set.
    return "starting";
}

JsonControls::JsonControls(std::FILE* out, StateName state) : m_out(out), m_state(std::move(state)) {}

void JsonControls::printEvent(const QJsonObject& event)
{
    PrintJsonLine(m_out, event);
}

void JsonControls::reportState()
{
    const std::string_view state = m_state();
    if (state == m_reportedState) return;
    m_reportedState = std::string(state);
    printEvent({{"event", "state"}, {"state", JsonText(state)}});
}

void JsonControls::reportText(Control control)
{
    if (control != Control::StatusText && control != Control::DownloadText && control != Control::UpdateText) return;
    const std::string text = m_texts[control].english();
    if (!m_visible[control] || text.empty() || m_reported[control] == text) return;
    m_reported[control] = text;
    if (control == Control::StatusText)
        printEvent({{"event", "status"}, {"text", JsonText(text)}});
    else
        printEvent({{"event", "step"}, {"step", StepName(control)}, {"text", JsonText(text)}});
}

void JsonControls::show(Control control, bool visible)
{
    m_visible[control] = visible;
    // The state machine hides every control before it changes state, and shows the new
    // state's controls after: the state is read once something is shown.
    if (!visible) return;
    reportState();
    reportText(control);
}

void JsonControls::setText(Control control, const texts::Message& text)
{
    reportState();
    m_texts[control] = text;
    reportText(control);
}

void JsonControls::setProgress(Control bar, int position)
{
    reportState();
    auto it = m_percent.find(bar);
    if (it != m_percent.end() && it->second == position) return;
    m_percent[bar] = position;
    printEvent({{"event", "progress"}, {"step", StepName(bar)}, {"percent", position}});
}

void JsonControls::showNotice(const texts::Message& text)
{
    printEvent({{"event", "notice"}, {"text", JsonText(text.english())}});
}

void JsonControls::message(const texts::Message& text)
{
    printEvent({{"event", "message"}, {"text", JsonText(text.english())}});
}

void JsonControls::signature(bool checked)
{
    printEvent({{"event", "signature"}, {"signature", checked ? "checked" : "none"}});
}

void JsonControls::outcome(std::string_view result, const texts::Message& text, int exitStatus)
{
    printEvent({{"event", "outcome"}, {"result", JsonText(result)}, {"text", JsonText(text.english())}, {"exit", exitStatus}});
}
