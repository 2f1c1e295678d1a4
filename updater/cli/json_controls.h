#pragma once

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "app/dialog_controls.h"

class QJsonObject;

// quarn-update --json: every event of the run as one JSON object on one line, its texts
// in English whatever the user's language, for the scripts that read them (the fields of
// a line come in the order of their names; below they are listed "event" first).
//   {"event":"state","state":"awaiting_device|device_ready|downloading|updating|finished"}
//   {"event":"status","text":...}               the status line
//   {"event":"step","step":"download|update","text":...}
//   {"event":"progress","step":"download|update","percent":N}
//   {"event":"notice","text":...}  {"event":"message","text":...}   (a failure's reason)
//   {"event":"signature","signature":"checked|none"}   the update was taken: its signature
//                                                     verified with the maker's key, or no key is set
//   {"event":"outcome","result":"updated|saved|failed|no_device|settings|usage|help|ended","text":...,"exit":N}
//   (the last line of every run: "usage" is a wrong command line, "help" --help, "ended"
//   an ending signal before any write began)
// The state is asked of `state` before each event, and reported when it has changed.
class JsonControls : public DialogControls {
public:
    using StateName = std::function<std::string_view()>;
    JsonControls(std::FILE* out, StateName state);

    void show(Control control, bool visible) override;
    void setText(Control control, const texts::Message& text) override;
    void setProgress(Control bar, int position) override;
    void startTimer(int, unsigned) override {}
    void endDialog() override {}
    void showNotice(const texts::Message& text) override;

    void message(const texts::Message& text);
    texts::Message statusText() const
    {
        auto it = m_texts.find(Control::StatusText);
        return it == m_texts.end() ? texts::Message() : it->second;
    }
    void signature(bool checked);
    void outcome(std::string_view result, const texts::Message& text, int exitStatus);

private:
    void printEvent(const QJsonObject& event);
    void reportState();
    void reportText(Control control);

    std::FILE* m_out;
    StateName m_state;
    std::string m_reportedState;
    std::map<Control, texts::Message> m_texts;  // shown in English: scripts read them
    std::map<Control, bool> m_visible;
    std::map<Control, std::string> m_reported;
    std::map<Control, int> m_percent;
};

// The name of a window state in the events above.
std::string_view StateEventName(int state);
