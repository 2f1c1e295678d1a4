#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "app/dialog_controls.h"

// A bar's line as the terminal shows it: its label, the bar and the percentage, within
// `columns` when that is not 0.
std::string TerminalBarLine(Control bar, int percentage, int columns);

// The window's controls rendered on a terminal: the status and progress lines as text,
// the two bars as one redrawn line each, redrawn only when their percentage changes and
// never wider than the terminal (the bar is shortened to fit, or left out); off a
// terminal (a log, a pipe) one line per bar and per 10 %.
class TerminalControls : public DialogControls {
public:
    TerminalControls(std::FILE* out, bool interactive);

    void show(Control control, bool visible) override;
    void setText(Control control, const texts::Message& text) override;
    void setProgress(Control bar, int position) override;
    void startTimer(int, unsigned) override {}
    void endDialog() override {}
    void showNotice(const texts::Message& text) override;

    texts::Message statusText() const
    {
        auto it = m_texts.find(Control::StatusText);
        return it == m_texts.end() ? texts::Message() : it->second;
    }

private:
    void printLine(const texts::Message& line);
    void finishBar();

    std::FILE* m_out;
    bool m_interactive;
    std::map<Control, texts::Message> m_texts;
    std::map<Control, bool> m_visible;
    std::map<Control, texts::Message> m_printed;  // what each line last printed, to print it once
    std::map<Control, int> m_drawn;               // the percentage each bar shows
    std::map<Control, int> m_loggedTenth;         // not a terminal: the tens of the last line printed
    bool m_barOpen = false;                       // a bar line is drawn and not yet ended
    std::size_t m_barLength = 0;                  // the columns that bar line takes
};
