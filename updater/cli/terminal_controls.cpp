#include "terminal_controls.h"

#include <algorithm>

#include "core/texts.h"
#include "linux/translation_qt.h"
#include "terminal_text.h"
#include "terminal_width_linux.h"

namespace {

constexpr int kBarWidth = 40;
// A bar narrower than this shows too little to be worth its room: the line then shows
// the percentage alone.
constexpr int kNarrowestBar = 5;
// " [" and "] " around the bar, and the widest percentage, "100%".
constexpr int kAroundBar = 4;
constexpr int kWidestPercentage = 4;

// The two bars' labels, in the user's language and padded to one width so that the bars
// line up.
std::string BarLabel(Control bar)
{
    const std::string download = quarn::translation::InLanguageUtf8(texts::kDownloadBarLabel);
    const std::string update = quarn::translation::InLanguageUtf8(texts::kUpdateBarLabel);
    const std::size_t width = std::max(TerminalColumnsOf(download), TerminalColumnsOf(update));
    std::string label = bar == Control::DownloadProgress ? download : update;
    label.append(width - TerminalColumnsOf(label), ' ');
    return label;
}

// The bar's line, within `columns` when that is not 0. The last column stays free: a line
// that fills it makes some terminals wrap at once, and the next redraw would then start on
// a line of its own.
std::string BarLine(const std::string& label, int percentage, int columns)
{
    const std::string percent = std::to_string(percentage) + "%";
    int width = kBarWidth;
    if (columns > 0) {
        const int room = columns - 1 - static_cast<int>(TerminalColumnsOf(label)) - kAroundBar - kWidestPercentage;
        width = std::min(width, room);
    }
    if (width < kNarrowestBar) {
        const std::string line = label + " " + percent;
        return static_cast<int>(TerminalColumnsOf(line)) <= columns - 1 ? line : percent;
    }
    const int filled = percentage * width / 100;
    return std::string(label) + " [" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(width - filled), '.') + "] " + percent;
}

}  // namespace

std::string TerminalBarLine(Control bar, int percentage, int columns)
{
    return BarLine(BarLabel(bar), percentage, columns);
}

TerminalControls::TerminalControls(std::FILE* out, bool interactive) : m_out(out), m_interactive(interactive) {}

void TerminalControls::printLine(const texts::Message& line)
{
    finishBar();
    // Status lines may carry the server's or a setting's words.
    std::fprintf(m_out, "%s\n", TerminalSafe(quarn::translation::InLanguageUtf8(line)).c_str());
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

void TerminalControls::setText(Control control, const texts::Message& text)
{
    if (control == Control::UpdateButton || control == Control::Picture) return;
    if (m_texts[control] == text) return;
    m_texts[control] = text;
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
    if (m_interactive) {
        // The width is read at each redraw: the terminal may have been resized since.
        const int columns = TerminalColumns(m_out);
        std::string line = BarLine(BarLabel(bar), position, columns);
        // A line shorter than the one it redraws (after the terminal was made narrower)
        // covers the rest of that one with spaces, as far as the terminal reaches.
        const std::size_t length = TerminalColumnsOf(line);
        const std::size_t cover =
            columns > 0 ? std::min(m_barLength, static_cast<std::size_t>(columns - 1)) : m_barLength;
        if (m_barOpen && length < cover) line.append(cover - length, ' ');
        m_barLength = length;
        std::fprintf(m_out, "\r%s", line.c_str());
        m_barOpen = true;
    } else {
        const std::string line = BarLine(BarLabel(bar), position, 0);
        // A log or a pipe gets one line per 10 %, not one per percent.
        auto logged = m_loggedTenth.find(bar);
        if (logged != m_loggedTenth.end() && logged->second == position / 10) return;
        m_loggedTenth[bar] = position / 10;
        std::fprintf(m_out, "%s\n", line.c_str());
    }
    std::fflush(m_out);
}

void TerminalControls::showNotice(const texts::Message& text)
{
    printLine(text);
}
