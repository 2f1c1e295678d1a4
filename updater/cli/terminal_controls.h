#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "window/dialog_controls.h"

// The window's controls rendered on a terminal: the status and progress lines as text,
// the two bars as one redrawn line each, redrawn only when their percentage changes; off a
// terminal (a log, a pipe) one line per bar and per 10 %.
class TerminalControls : public DialogControls {
public:
    TerminalControls(std::FILE* out, bool interactive);

    void show(Control control, bool visible) override;
    void setText(Control control, std::string_view text) override;
    void setProgress(Control bar, int position) override;
    void startTimer(int, unsigned) override {}
    void endDialog() override {}
    void showNotice(std::string_view text) override;

    std::string statusText() const
    {
        auto it = texts_.find(Control::StatusText);
        return it == texts_.end() ? std::string() : it->second;
    }

private:
    void printLine(const std::string& line);
    void finishBar();

    std::FILE* out_;
    bool interactive_;
    std::map<Control, std::string> texts_;
    std::map<Control, bool> visible_;
    std::map<Control, std::string> printed_;  // what each line last printed, to print it once
    std::map<Control, int> drawn_;  // the percentage each bar shows
    std::map<Control, int> loggedTenth_;  // not a terminal: the tens of the last line printed
    bool barOpen_ = false;          // a bar line is drawn and not yet ended
};
