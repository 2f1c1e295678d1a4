/*
 * Shows the progress and outcome of several writes at once, as bars redrawn in place, log lines or
 * JSON events. Each QuarnNotifier turns one write's notifications into calls on the shared
 * QuarnsView, which keeps per-Quarn state by index. The public methods hold one mutex for their
 * whole body, so reports from different threads do not mix. On a terminal start() has to run
 * before the first progress(), since redrawing counts lines up from below the block it printed.
 */
#include "quarns_view.h"

#include <algorithm>

#include "core/texts.h"
#include "json_line.h"
#include "linux/translation_qt.h"
#include "terminal_controls.h"
#include "terminal_text.h"
#include "terminal_width_linux.h"

namespace {

// "Quarn ID: TEXT" in the user's language; the id is the device's word, as it came.
std::string QuarnLine(const std::string& id, const texts::Message& text)
{
    // Applied last, to the finished line, so that it covers the device's id and the translated
    // text alike.
    return TerminalSafe(quarn::translation::InLanguageUtf8(texts::Message(texts::kQuarnResult, {id, text})));
}

}  // namespace

// A list of names whose length differs from the ids' is dropped whole for the ids, so one index
// fits every vector. The initialisers read m_ids, which must stay declared ahead of the other
// vectors.
QuarnsView::QuarnsView(std::FILE* out, bool json, bool interactive, std::vector<std::string> ids,
                       std::vector<std::string> names)
    : m_out(out), m_json(json), m_interactive(interactive), m_ids(std::move(ids)),
      m_names(names.size() == m_ids.size() ? std::move(names) : m_ids), m_percent(m_ids.size(), 0),
      m_loggedTenth(m_ids.size(), -1)
{}

std::string QuarnsView::barLine(std::size_t quarn, int percent, int columns) const
{
    // The ids are padded to one width, so that the bars line up.
    std::size_t width = 0;
    for (const std::string& id : m_ids) width = std::max(width, TerminalColumnsOf(TerminalSafe(id)));
    std::string line = TerminalSafe(m_ids[quarn]);
    // With ids of 2 and 4 columns, the shorter gets 4 - 2 + 2 = 4 spaces and both bars start at
    // column 6; 80 columns then leave a room of 74.
    line.append(width - TerminalColumnsOf(line) + 2, ' ');
    const int room = columns > 0 ? columns - static_cast<int>(TerminalColumnsOf(line)) : 0;
    // A width of 0 stands for output without a terminal width, so a terminal too narrow for the id
    // still passes 1.
    return line + TerminalBarLine(Control::UpdateProgress, percent, columns > 0 ? std::max(room, 1) : 0);
}

void QuarnsView::start()
{
    const std::lock_guard lock(m_mutex);
    if (m_json || !m_interactive) return;
    const int columns = TerminalColumns(m_out);
    for (std::size_t quarn = 0; quarn < m_ids.size(); ++quarn)
        std::fprintf(m_out, "%s\n", barLine(quarn, 0, columns).c_str());
    std::fflush(m_out);
    m_drawn = true;
}

void QuarnsView::begin(std::size_t quarn)
{
    const std::lock_guard lock(m_mutex);
    if (!m_json) return;  // the line is already there
    PrintJsonLine(m_out, {{"event", "step"},
                          {"step", "update"},
                          {"text", JsonText(texts::kUpdating)},
                          {"device", JsonText(m_ids[quarn])}});
}

void QuarnsView::draw(std::size_t quarn)
{
    // The cursor waits below the Quarns' lines: up to this Quarn's, the line drawn anew,
    // and back down.
    const std::size_t up = m_ids.size() - quarn;
    const int columns = TerminalColumns(m_out);
    std::fprintf(m_out, "\x1b[%zuA\r%s\x1b[K\x1b[%zuB\r", up, barLine(quarn, m_percent[quarn], columns).c_str(), up);
}

void QuarnsView::progress(std::size_t quarn, int percent)
{
    const std::lock_guard lock(m_mutex);
    // The stored value starts at 0, so a first report of 0 % prints nothing.
    if (m_percent[quarn] == percent) return;
    m_percent[quarn] = percent;
    if (m_json) {
        PrintJsonLine(
            m_out,
            {{"event", "progress"}, {"step", "update"}, {"percent", percent}, {"device", JsonText(m_ids[quarn])}});
    } else if (m_interactive) {
        if (m_drawn) draw(quarn);
    } else {
        // A log or a pipe gets one line per Quarn per 10 %.
        if (m_loggedTenth[quarn] == percent / 10) return;
        m_loggedTenth[quarn] = percent / 10;
        std::fprintf(m_out, "%s\n", barLine(quarn, percent, 0).c_str());
    }
    std::fflush(m_out);
}

void QuarnsView::message(std::size_t quarn, const texts::Message& text)
{
    const std::lock_guard lock(m_mutex);
    std::fprintf(stderr, "quarn-update: %s\n", QuarnLine(m_names[quarn], text).c_str());
    if (m_json) {
        PrintJsonLine(m_out,
                      {{"event", "message"}, {"text", JsonText(text.english())}, {"device", JsonText(m_ids[quarn])}});
    }
}

void QuarnsView::summary(const std::vector<UpdateResult>& results)
{
    const std::lock_guard lock(m_mutex);
    // `results` is indexed unchecked: it needs an entry for each id, in the same order.
    for (std::size_t quarn = 0; quarn < m_ids.size(); ++quarn) {
        const bool updated = results[quarn] == UpdateResult::Success;
        const texts::Text text = texts::UpdateFailureText(results[quarn]);
        if (m_json) {
            PrintJsonLine(m_out, {{"event", "quarn"},
                                  {"device", JsonText(m_ids[quarn])},
                                  {"result", updated ? "updated" : "failed"},
                                  {"text", JsonText(text)}});
        } else {
            // The id is the device's word; the result is the window's text, translated.
            std::fprintf(m_out, "%s\n", QuarnLine(m_names[quarn], text).c_str());
        }
    }
    std::fflush(m_out);
}

bool QuarnNotifier::send(Notification notification, std::uint32_t value)
{
    switch (notification) {
    case Notification::UpdateBegin: m_view.begin(m_quarn); break;
    case Notification::UpdateProgress: m_view.progress(m_quarn, static_cast<int>(value)); break;
    case Notification::UpdateComplete:
        m_result = static_cast<UpdateResult>(value);
        // Fills the bar of a successful write; if 100 was already reported, progress() drops the
        // repeat. A failed write's bar stays where it stopped.
        if (m_result == UpdateResult::Success) m_view.progress(m_quarn, 100);
        break;
    default: break;
    }
    return true;  // the view stays for as long as the writes run
}
