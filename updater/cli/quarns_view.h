#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/message.h"
#include "core/notifications.h"

// quarn-update --all: the writes of several Quarns shown side by side, each on its own. On
// a terminal one line per Quarn (its id, then its bar), each redrawn in place; in a log one
// line per Quarn and per 10 %; with --json each write's events carry "device":
//   {"event":"step","step":"update","text":...,"device":ID}
//   {"event":"progress","step":"update","percent":N,"device":ID}
//   {"event":"message","text":...,"device":ID}
//   {"event":"quarn","device":ID,"result":"updated|failed","text":...}   (its outcome)
// The writes report from their own threads; one at a time is shown.
class QuarnsView {
public:
    // `names` are the Quarns as the texts about their writes name them (their ids, and
    // serials where they have them); the bars show the ids. Without names, the ids.
    QuarnsView(std::FILE* out, bool json, bool interactive, std::vector<std::string> ids,
               std::vector<std::string> names = {});

    // Shows every Quarn's line at 0 %, before the writes start.
    void start();
    void begin(std::size_t quarn);
    void progress(std::size_t quarn, int percent);
    // A text for the user about one Quarn's write (on standard error, and as a JSON event).
    void message(std::size_t quarn, const texts::Message& text);
    // Each Quarn and its result, once every write has ended.
    void summary(const std::vector<UpdateResult>& results);

private:
    std::string barLine(std::size_t quarn, int percent, int columns) const;
    void draw(std::size_t quarn);

    std::FILE* m_out;
    bool m_json;
    bool m_interactive;
    std::vector<std::string> m_ids;
    std::vector<std::string> m_names;
    std::mutex m_mutex;
    std::vector<int> m_percent;
    std::vector<int> m_loggedTenth;  // off a terminal: the tens of the last line printed
    bool m_drawn = false;            // the lines are on the terminal, the cursor below them
};

// Tells the view what one Quarn's write reports.
class QuarnNotifier : public Notifier {
public:
    QuarnNotifier(QuarnsView& view, std::size_t quarn) : m_view(view), m_quarn(quarn) {}

    bool send(Notification notification, std::uint32_t value) override;
    void showMessage(const texts::Message& text) override { m_view.message(m_quarn, text); }

    UpdateResult result() const { return m_result; }

private:
    QuarnsView& m_view;
    std::size_t m_quarn;
    UpdateResult m_result = UpdateResult::WriterEnded;  // until the write says how it ended
};
