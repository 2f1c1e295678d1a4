#include "json_controls.h"

#include "app/dialog.h"
#include "core/utf8_text.h"

namespace {

const char* StepName(Control control)
{
    return control == Control::DownloadProgress || control == Control::DownloadText ? "download" : "update";
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    while (!text.empty()) {
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(text, code);
        if (length == 0) {
            out += "\\ufffd";
            text.remove_prefix(1);
            continue;
        }
        const char c = text.front();
        if (length > 1) {
            out.append(text.substr(0, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[(c >> 4) & 0xF];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
        text.remove_prefix(length);
    }
    return out + "\"";
}

std::string_view StateEventName(int state)
{
    switch (state) {
    case AwaitingDevice: return "awaiting_device";
    case DeviceReady: return "device_ready";
    case Downloading: return "downloading";
    case Updating: return "updating";
    case Finished: return "finished";
    }
    return "starting";
}

JsonControls::JsonControls(std::FILE* out, StateName state) : m_out(out), m_state(std::move(state)) {}

void JsonControls::printEvent(const std::string& fields)
{
    std::fprintf(m_out, "{%s}\n", fields.c_str());
    std::fflush(m_out);
}

void JsonControls::reportState()
{
    const std::string_view state = m_state();
    if (state == m_reportedState) return;
    m_reportedState = std::string(state);
    printEvent("\"event\":\"state\",\"state\":" + JsonString(state));
}

void JsonControls::reportText(Control control)
{
    if (control != Control::StatusText && control != Control::DownloadText && control != Control::UpdateText) return;
    const std::string text = m_texts[control].english();
    if (!m_visible[control] || text.empty() || m_reported[control] == text) return;
    m_reported[control] = text;
    if (control == Control::StatusText)
        printEvent("\"event\":\"status\",\"text\":" + JsonString(text));
    else
        printEvent(std::string("\"event\":\"step\",\"step\":\"") + StepName(control) +
                   "\",\"text\":" + JsonString(text));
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
    printEvent(std::string("\"event\":\"progress\",\"step\":\"") + StepName(bar) +
               "\",\"percent\":" + std::to_string(position));
}

void JsonControls::showNotice(const texts::Message& text)
{
    printEvent("\"event\":\"notice\",\"text\":" + JsonString(text.english()));
}

void JsonControls::message(const texts::Message& text)
{
    printEvent("\"event\":\"message\",\"text\":" + JsonString(text.english()));
}

void JsonControls::signature(bool checked)
{
    printEvent(std::string("\"event\":\"signature\",\"signature\":\"") + (checked ? "checked" : "none") + "\"");
}

void JsonControls::outcome(std::string_view result, const texts::Message& text, int exitStatus)
{
    printEvent("\"event\":\"outcome\",\"result\":" + JsonString(result) + ",\"text\":" + JsonString(text.english()) +
               ",\"exit\":" + std::to_string(exitStatus));
}
