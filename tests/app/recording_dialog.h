/*
 * Stands in for the window and the services that the dialog logic uses, so that the logic can be
 * driven without a real window, device or worker. The controls turn each change into a line of
 * text and also keep the state it leaves, so a test can check either the order of calls or the
 * final screen. The services answer from fields that the test sets beforehand and count how often
 * they were asked. Nothing here runs by itself: a started timer or worker is only noted.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/dialog_controls.h"

// A window that records every call the logic makes, and the resulting screen.
class RecordingControls : public DialogControls {
public:
    struct Screen {
        bool visible = true;  // every control starts visible, as in the template
        std::string text;
        int progress = 0;
    };

    void show(Control control, bool visible) override
    {
        calls.push_back(std::string(visible ? "show " : "hide ") + Name(control));
        screen[control].visible = visible;
    }
    void setText(Control control, const texts::Message& text) override
    {
        // The English wording is recorded, so expected strings are written in English.
        calls.push_back(std::string("text ") + Name(control) + " " + text.english());
        screen[control].text = text.english();
    }
    void setProgress(Control bar, int position) override
    {
        // Position 40 on the download bar is logged as "bar downloadBar 40".
        calls.push_back(std::string("bar ") + Name(bar) + " " + std::to_string(position));
        screen[bar].progress = position;
    }
    void startTimer(int id, unsigned intervalMs) override
    {
        calls.push_back("timer " + std::to_string(id) + " " + std::to_string(intervalMs));
    }
    void endDialog() override
    {
        calls.push_back("end");
        ended = true;
    }
    // Notices go to their own list and add no line to calls, whereas withdrawing them does.
    void showNotice(const texts::Message& text) override { notices.push_back(text.english()); }
    void withdrawNotices() override
    {
        calls.push_back("withdraw notices");
        notices.clear();
    }

    std::vector<Control> visibleControls() const
    {
        std::vector<Control> result;
        // A control that was never touched has no entry in screen and counts as visible. The
        // lookup uses count and at because operator[] would insert an entry and cannot be used in
        // a const method.
        for (Control control : kAllControls)
            if (screen.count(control) == 0 || screen.at(control).visible) result.push_back(control);
        return result;
    }
    // Asking for an untouched control creates its entry, with empty text and progress 0, which is
    // why these two are not const.
    const std::string& text(Control control) { return screen[control].text; }
    int progress(Control control) { return screen[control].progress; }

    // These names are part of the strings in calls, so renaming one changes what tests have to
    // expect.
    static const char* Name(Control control)
    {
        switch (control) {
        case Control::StatusText: return "status";
        case Control::Picture: return "picture";
        case Control::UpdateButton: return "button";
        case Control::DownloadProgress: return "downloadBar";
        case Control::UpdateProgress: return "updateBar";
        case Control::DownloadText: return "downloadLine";
        case Control::UpdateText: return "updateLine";
        }
        return "?";
    }

    std::vector<std::string> calls;
    std::vector<std::string> notices;  // the notices still up
    std::map<Control, Screen> screen;
    bool ended = false;
};

// Device presence and worker starts, scripted by the test.
class ScriptedServices : public UpdaterServices {
public:
    bool isDevicePresent() override
    {
        ++deviceChecks;
        return present;
    }
    texts::Message deviceAccessProblem() override { return accessProblem; }
    bool startDownloadWorker() override
    {
        // Counted before the answer, so refused starts count too.
        ++downloadStarts;
        return canStartWorkers;
    }
    bool startUpdateWorker() override
    {
        ++updateStarts;
        return canStartWorkers;
    }

    bool present = false;
    bool canStartWorkers = true;
    texts::Message accessProblem;
    int deviceChecks = 0;
    int downloadStarts = 0;
    int updateStarts = 0;
};
