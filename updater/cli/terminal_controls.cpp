#include "terminal_controls.h"

#include <algorithm>

#include "core/texts.h"
#include "qt/translation_qt.h"
#include "terminal_text.h"

namespace {

constexpr int kBarWidth = 40;

// The two bars' labels, in the user's language and padded to one width so that the bars
// line up.
std::string BarLabel(Control bar)
{
    const QString download = quarn::translation::Translated(texts::kDownloadBarLabel);
    const QString update = quarn::translation::Translated(texts::kUpdateBarLabel);
    const qsizetype width = std::max(download.size(), update.size());
    return (bar == Control::DownloadProgress ? download : update).leftJustified(width).toStdString();
}

std::string BarLine(const std::string& label, int percentage)
{
    const int filled = percentage * kBarWidth / 100;
    return std::string(label) + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " + std::to_string(percentage) + "%";
}

}  // namespace

TerminalControls::TerminalControls(std::FILE* out, bool interactive) : m_out(out), m_interactive(interactive) {}

void TerminalControls::printLine(const std::string& line)
{
    finishBar();
    // Status lines may carry the server's or a setting's words.
    std::fprintf(m_out, "%s\n", TerminalSafe(quarn::translation::TranslatedUtf8(TerminalSafe(line))).c_str());
    std::fflush(m_out);
}

void TerminalControls::finishBar()
{
    if (!m_barOpen) return;
    std::fputc('\n', m_out);
    m_barOpen = false;
}

void TerminalControls::show(Control control, bool visible)
{
    const bool wasVisible = m_visible[control];
    m_visible[control] = visible;
    // A text line is printed when it appears; later changes print as they come.
    if (!visible || wasVisible || m_texts[control].empty() || m_printed[control] == m_texts[control]) return;
    if (control == Control::StatusText || control == Control::DownloadText || control == Control::UpdateText) {
        m_printed[control] = m_texts[control];
        printLine(m_texts[control]);
    }
}

void TerminalControls::setText(Control control, std::string_view text)
{
    if (control == Control::UpdateButton || control == Control::Picture) return;
    if (m_texts[control] == text) return;
    m_texts[control] = std::string(text);
    if (m_visible[control]) {
        m_printed[control] = m_texts[control];
        printLine(m_texts[control]);
    }
}

void TerminalControls::setProgress(Control bar, int position)
{
    auto it = m_drawn.find(bar);
    if (it != m_drawn.end() && it->second == position) return;
    m_drawn[bar] = position;
    const std::string line = BarLine(BarLabel(bar), position);
    if (m_interactive) {
        std::fprintf(m_out, "\r%s", line.c_str());
        m_barOpen = true;
    } else {
        // A log or a pipe gets one line per 10 %, not one per percent.
        auto logged = m_loggedTenth.find(bar);
        if (logged != m_loggedTenth.end() && logged->second == position / 10) return;
        m_loggedTenth[bar] = position / 10;
        std::fprintf(m_out, "%s\n", line.c_str());
    }
    std::fflush(m_out);
}

void TerminalControls::showNotice(std::string_view text)
{
    printLine(std::string(text));
}
