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

TerminalControls::TerminalControls(std::FILE* out, bool interactive) : out_(out), interactive_(interactive) {}

void TerminalControls::printLine(const std::string& line)
{
    finishBar();
    // Status lines may carry the server's or a setting's words.
    std::fprintf(out_, "%s\n", TerminalSafe(quarn::translation::TranslatedUtf8(line)).c_str());
    std::fflush(out_);
}

void TerminalControls::finishBar()
{
    if (!barOpen_) return;
    std::fputc('\n', out_);
    barOpen_ = false;
}

void TerminalControls::show(Control control, bool visible)
{
    const bool wasVisible = visible_[control];
    visible_[control] = visible;
    // A text line is printed when it appears; later changes print as they come.
    if (!visible || wasVisible || texts_[control].empty() || printed_[control] == texts_[control]) return;
    if (control == Control::StatusText || control == Control::DownloadText || control == Control::UpdateText) {
        printed_[control] = texts_[control];
        printLine(texts_[control]);
    }
}

void TerminalControls::setText(Control control, std::string_view text)
{
    if (control == Control::UpdateButton || control == Control::Picture) return;
    if (texts_[control] == text) return;
    texts_[control] = std::string(text);
    if (visible_[control]) {
        printed_[control] = texts_[control];
        printLine(texts_[control]);
    }
}

void TerminalControls::setProgress(Control bar, int position)
{
    auto it = drawn_.find(bar);
    if (it != drawn_.end() && it->second == position) return;
    drawn_[bar] = position;
    const std::string line = BarLine(BarLabel(bar), position);
    if (interactive_) {
        std::fprintf(out_, "\r%s", line.c_str());
        barOpen_ = true;
    } else {
        // A log or a pipe gets one line per 10 %, not one per percent.
        auto logged = loggedTenth_.find(bar);
        if (logged != loggedTenth_.end() && logged->second == position / 10) return;
        loggedTenth_[bar] = position / 10;
        std::fprintf(out_, "%s\n", line.c_str());
    }
    std::fflush(out_);
}

void TerminalControls::showNotice(std::string_view text) { printLine(std::string(text)); }
