#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialog.h"
#include "core/texts.h"
#include "recording_dialog.h"

namespace {

using C = Control;

struct Window {
    RecordingControls controls;
    ScriptedServices services;
    CQuarnUpdaterDlg dlg{controls, services};

    void open(bool present)
    {
        services.present = present;
        dlg.OnInitDialog();
    }
    // From DeviceReady through the button to a running download.
    void startDownload()
    {
        open(true);
        dlg.OnOK();
        dlg.OnDownloadBegin();
    }
};

struct StateCase {
    std::int32_t state;
    std::vector<Control> shown;
    std::vector<std::pair<Control, std::string>> texts;
};

TEST(SetState, EachStateHidesAllControlsThenShowsAndLabelsItsOwn)
{
    const std::vector<StateCase> cases = {
        {AwaitingDevice, {C::StatusText, C::Picture}, {{C::StatusText, std::string(texts::kAwaitingDevice)}}},
        {DeviceReady, {C::StatusText, C::UpdateButton}, {{C::StatusText, "Quarn connected!"}}},
        {Downloading,
         {C::DownloadProgress, C::UpdateProgress, C::DownloadText, C::UpdateText},
         {{C::DownloadText, "Download not started."}, {C::UpdateText, "Update not started."}}},
        {Updating,
         {C::DownloadProgress, C::UpdateProgress, C::DownloadText, C::UpdateText},
         {{C::UpdateText, "Update not started."}}},
        {Finished,
         {C::StatusText, C::UpdateButton},
         {{C::StatusText, "Quarn successfully updated!"}, {C::UpdateButton, "Done!"}}},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.state);
        Window w;
        w.dlg.SetState(c.state);
        EXPECT_EQ(w.dlg.state(), c.state);
        const std::vector<std::string> hides(w.controls.calls.begin(), w.controls.calls.begin() + 7);
        EXPECT_EQ(hides, (std::vector<std::string>{"hide status", "hide picture", "hide button", "hide downloadBar",
                                                   "hide updateBar", "hide downloadLine", "hide updateLine"}));
        EXPECT_EQ(w.controls.visibleControls(), c.shown);
        for (const auto& [control, text] : c.texts) EXPECT_EQ(w.controls.text(control), text);
        // SetState never moves a bar.
        for (const std::string& call : w.controls.calls) EXPECT_EQ(call.rfind("bar", 0), std::string::npos) << call;

        w.controls.calls.clear();
        w.dlg.SetState(c.state);
        EXPECT_TRUE(w.controls.calls.empty()) << "the same state again must change nothing";
    }
}

TEST(SetState, UpdatingKeepsTheDownloadLineText)
{
    Window w;
    w.dlg.SetState(Downloading);
    w.controls.setText(C::DownloadText, texts::Message::Outside("Download complete!"));
    w.dlg.SetState(Updating);
    EXPECT_EQ(w.controls.text(C::DownloadText), "Download complete!");
}

TEST(Presence, WindowOpensByDeviceAndFollowsItAtEachTick)
{
    for (bool present : {false, true}) {
        Window w;
        w.open(present);
        EXPECT_EQ(w.dlg.state(), present ? DeviceReady : AwaitingDevice);
        EXPECT_EQ(w.controls.calls.back(), "timer 1 1000");
    }

    Window w;
    w.open(false);
    const std::vector<std::pair<bool, std::int32_t>> ticks = {{false, AwaitingDevice},
                                                              {true, DeviceReady},
                                                              {true, DeviceReady},
                                                              {false, AwaitingDevice},
                                                              {true, DeviceReady}};
    for (const auto& [present, expected] : ticks) {
        const std::int32_t before = w.dlg.state();
        w.services.present = present;
        w.controls.calls.clear();
        w.dlg.OnTimer(1);
        EXPECT_EQ(w.dlg.state(), expected);
        if (before == expected) {
            EXPECT_TRUE(w.controls.calls.empty()) << "a tick with the same presence repaints";
        }
    }
    const int checks = w.services.deviceChecks;
    w.dlg.OnTimer(2);
    EXPECT_EQ(w.services.deviceChecks, checks) << "only timer 1 polls";
}

TEST(Presence, PollingStopsWhileTheDeviceIsWrittenAndAfterSuccess)
{
    for (std::int32_t state : {Updating, Finished}) {
        Window w;
        w.dlg.SetState(state);
        w.services.present = false;
        w.dlg.OnTimer(1);
        EXPECT_EQ(w.services.deviceChecks, 0);
        EXPECT_EQ(w.dlg.state(), state);
    }
}

TEST(Presence, DeviceRemovedDuringDownloadShowsTheInstructionWhileTheDownloadGoesOn)
{
    Window w;
    w.startDownload();
    w.services.present = false;
    w.dlg.OnTimer(1);
    EXPECT_EQ(w.dlg.state(), AwaitingDevice);
    w.dlg.OnDownloadProgress(40);
    EXPECT_EQ(w.controls.progress(C::DownloadProgress), 40) << "the hidden bar still moves";
    w.dlg.OnTimer(1);
    EXPECT_EQ(w.dlg.state(), AwaitingDevice) << "still gone";
}

// A Quarn back while the download runs: the download as it stands, never a button that
// could start nothing.
TEST(Presence, DeviceBackDuringDownloadShowsTheDownloadWhereItIs)
{
    struct Case {
        const char* name;
        bool begun;    // the download worker has reported its begin
        int position;  // and got this far
        std::string line;
    };
    const std::vector<Case> cases = {
        {"back midway", true, 37, std::string(texts::kDownloading)},
        {"back before the first byte", true, 0, std::string(texts::kDownloading)},
        {"back before the worker began", false, 0, std::string(texts::kDownloadNotStarted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.open(true);
        w.dlg.OnOK();
        if (c.begun) w.dlg.OnDownloadBegin();
        if (c.position != 0) w.dlg.OnDownloadProgress(static_cast<std::uint32_t>(c.position));
        w.services.present = false;
        w.dlg.OnTimer(1);
        ASSERT_EQ(w.dlg.state(), AwaitingDevice);

        w.services.present = true;
        w.dlg.OnTimer(1);
        EXPECT_EQ(w.dlg.state(), Downloading);
        EXPECT_EQ(w.controls.visibleControls(),
                  (std::vector<Control>{C::DownloadProgress, C::UpdateProgress, C::DownloadText, C::UpdateText}));
        EXPECT_EQ(w.controls.progress(C::DownloadProgress), c.position);
        EXPECT_EQ(w.controls.text(C::DownloadText), c.line);
        EXPECT_EQ(w.controls.progress(C::UpdateProgress), 0);
        w.dlg.OnOK();
        EXPECT_EQ(w.services.downloadStarts, 1) << "no second download beside the first";

        // Unplugged and back once more, then the download goes on to the update.
        w.services.present = false;
        w.dlg.OnTimer(1);
        w.dlg.OnDownloadProgress(80);
        w.services.present = true;
        w.dlg.OnTimer(1);
        EXPECT_EQ(w.dlg.state(), Downloading);
        EXPECT_EQ(w.controls.progress(C::DownloadProgress), 80);
        w.dlg.OnDownloadComplete(1);
        EXPECT_EQ(w.services.updateStarts, 1);
    }
}

// The download's line and bar from the unplugging on, call by call: a terminal prints
// each text the line is given, so a text set and at once replaced is still seen.
TEST(Presence, ADownloadShownAgainSaysOnlyWhereItIs)
{
    struct Case {
        const char* name;
        std::function<void(Window&)> beforeUnplug;
        std::function<void(Window&)> whileUnplugged;
        std::string_view line;  // what the line says once the Quarn is back
        int position;
    };
    const std::vector<Case> cases = {
        {"begun and midway before the unplug",
         [](Window& w) {
             w.dlg.OnDownloadBegin();
             w.dlg.OnDownloadProgress(37);
         },
         {},
         texts::kDownloading,
         37},
        {"begun before the unplug, no byte yet",
         [](Window& w) { w.dlg.OnDownloadBegin(); },
         {},
         texts::kDownloading,
         0},
        {"begun while unplugged",
         {},
         [](Window& w) {
             w.dlg.OnDownloadBegin();
             w.dlg.OnDownloadProgress(12);
         },
         texts::kDownloading,
         12},
        {"not begun yet", {}, {}, texts::kDownloadNotStarted, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.open(true);
        w.dlg.OnOK();
        if (c.beforeUnplug) c.beforeUnplug(w);
        w.services.present = false;
        w.dlg.OnTimer(1);
        if (c.whileUnplugged) c.whileUnplugged(w);
        EXPECT_EQ(w.dlg.state(), AwaitingDevice) << "the instruction stays while the Quarn is away";
        EXPECT_EQ(w.controls.visibleControls(), (std::vector<Control>{C::StatusText, C::Picture}));

        w.controls.calls.clear();
        w.services.present = true;
        w.dlg.OnTimer(1);
        ASSERT_EQ(w.dlg.state(), Downloading);
        EXPECT_EQ(w.controls.text(C::DownloadText), c.line);
        EXPECT_EQ(w.controls.progress(C::DownloadProgress), c.position);
        // One text for the line, given before it appears, and no other after it.
        std::vector<std::string> lineCalls;
        for (const std::string& call : w.controls.calls)
            if (call.find(" downloadLine") != std::string::npos) lineCalls.push_back(call);
        EXPECT_EQ(lineCalls, (std::vector<std::string>{"hide downloadLine", "text downloadLine " + std::string(c.line),
                                                       "show downloadLine"}));
    }
}

TEST(Presence, AQuarnThatMayNotBeOpenedIsReportedInsteadOfTheInstruction)
{
    Window w;
    w.services.accessProblem = texts::Message::Outside("No permission to open the Quarn: install the udev rule.");
    w.open(false);
    EXPECT_EQ(w.controls.text(C::StatusText), w.services.accessProblem.english());
    w.dlg.OnTimer(1);
    EXPECT_EQ(w.controls.text(C::StatusText), w.services.accessProblem.english());
    w.services.accessProblem = {};
    w.dlg.OnTimer(1);
    EXPECT_EQ(w.controls.text(C::StatusText), texts::kAwaitingDevice);
}

TEST(UpdateAction, StartsADownloadOnlyFromTheVisibleButtonWithNoWorkerRunning)
{
    Window w;
    w.open(false);
    w.dlg.OnOK();  // Enter while waiting: the button is hidden
    EXPECT_EQ(w.services.downloadStarts, 0);
    EXPECT_EQ(w.dlg.state(), AwaitingDevice);

    w.services.present = true;
    w.dlg.OnTimer(1);
    w.dlg.OnOK();
    EXPECT_EQ(w.services.downloadStarts, 1);
    EXPECT_EQ(w.dlg.state(), Downloading);
    EXPECT_EQ(w.controls.visibleControls(),
              (std::vector<Control>{C::DownloadProgress, C::UpdateProgress, C::DownloadText, C::UpdateText}));
    w.dlg.OnOK();  // pressed twice
    EXPECT_EQ(w.services.downloadStarts, 1);
}

TEST(UpdateAction, AWorkerThatCannotStartLeavesTheWindowUsable)
{
    Window w;
    w.services.canStartWorkers = false;
    w.open(true);
    w.dlg.OnOK();
    EXPECT_EQ(w.dlg.state(), DeviceReady);
    EXPECT_EQ(w.controls.text(C::StatusText), texts::kDownloadNotStartable);
    w.services.canStartWorkers = true;
    w.dlg.OnOK();
    EXPECT_EQ(w.services.downloadStarts, 2) << "a new attempt is possible";

    w.services.canStartWorkers = false;
    w.dlg.OnDownloadBegin();
    w.dlg.OnDownloadComplete(1);
    EXPECT_EQ(w.dlg.state(), DeviceReady);
    EXPECT_EQ(w.controls.text(C::StatusText), texts::kUpdateNotStartable);
    EXPECT_FALSE(w.dlg.workerRunning());
}

TEST(Download, BeginProgressAndCompletionDriveTheDownloadLineAndBar)
{
    Window w;
    w.startDownload();
    EXPECT_EQ(w.controls.text(C::DownloadText), texts::kDownloading);
    EXPECT_EQ(w.controls.progress(C::DownloadProgress), 0);
    w.dlg.OnDownloadProgress(55);
    EXPECT_EQ(w.controls.progress(C::DownloadProgress), 55);

    // A second begin in the same state resets the bar and the line without hiding anything.
    w.controls.calls.clear();
    w.dlg.OnDownloadBegin();
    EXPECT_EQ(w.controls.calls,
              (std::vector<std::string>{"bar downloadBar 0", "text downloadLine " + std::string(texts::kDownloading)}));

    w.dlg.OnDownloadComplete(1);
    EXPECT_EQ(w.controls.progress(C::DownloadProgress), 100);
    EXPECT_EQ(w.controls.text(C::DownloadText), "Download complete!");
    EXPECT_EQ(w.services.updateStarts, 1);
    EXPECT_EQ(w.dlg.state(), Downloading) << "the update worker's first notification moves the window on";
}

TEST(Download, FailureReturnsToTheButtonOrTheInstruction)
{
    for (bool present : {true, false}) {
        Window w;
        w.startDownload();
        w.services.present = present;
        w.dlg.OnDownloadComplete(0);
        EXPECT_EQ(w.dlg.state(), present ? DeviceReady : AwaitingDevice);
        EXPECT_FALSE(w.dlg.workerRunning());
        EXPECT_EQ(w.services.updateStarts, 0);
    }
}

TEST(Download, SuccessWithoutDeviceWaitsAndAllowsANewAttempt)
{
    Window w;
    w.startDownload();
    w.services.present = false;
    w.dlg.OnDownloadComplete(1);
    EXPECT_EQ(w.dlg.state(), AwaitingDevice);
    EXPECT_EQ(w.services.updateStarts, 0);
    w.services.present = true;
    w.dlg.OnTimer(1);
    w.dlg.OnOK();
    EXPECT_EQ(w.services.downloadStarts, 2);
}

// A new attempt after a failed one shows nothing of it on either bar, from the first
// "Download not started." on (an error box of the server may stay up over that screen).
TEST(UpdateAction, ANewAttemptStartsWithBothBarsEmpty)
{
    struct Case {
        const char* name;
        std::function<void(Window&)> fail;
    };
    const std::vector<Case> cases = {
        {"after a download that failed at 37 %",
         [](Window& w) {
             w.dlg.OnDownloadProgress(37);
             w.dlg.OnDownloadComplete(0);
         }},
        {"after a write that failed at 55 %",
         [](Window& w) {
             w.dlg.OnDownloadComplete(1);
             w.dlg.OnUpdateBegin();
             w.dlg.OnUpdateProgress(55);
             w.dlg.OnUpdateComplete(static_cast<std::uint32_t>(UpdateResult::WriteFailed));
         }},
        {"after a download that completed without the Quarn",
         [](Window& w) {
             w.services.present = false;
             w.dlg.OnDownloadComplete(1);
             w.services.present = true;
             w.dlg.OnTimer(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.startDownload();
        c.fail(w);
        ASSERT_EQ(w.dlg.state(), DeviceReady);
        ASSERT_FALSE(w.dlg.workerRunning());

        w.dlg.OnOK();
        EXPECT_EQ(w.services.downloadStarts, 2);
        EXPECT_EQ(w.dlg.state(), Downloading);
        EXPECT_EQ(w.controls.text(C::DownloadText), texts::kDownloadNotStarted);
        EXPECT_EQ(w.controls.progress(C::DownloadProgress), 0);
        EXPECT_EQ(w.controls.progress(C::UpdateProgress), 0);
    }
}

TEST(Update, ARunEndsInFinishedWithOnlyTheSuccessTextAndDone)
{
    Window w;
    w.startDownload();
    w.dlg.OnDownloadComplete(1);
    w.dlg.OnUpdateBegin();
    EXPECT_EQ(w.dlg.state(), Updating);
    EXPECT_EQ(w.controls.text(C::UpdateText), texts::kUpdating);
    EXPECT_EQ(w.controls.text(C::DownloadText), "Download complete!");
    w.dlg.OnUpdateProgress(99);
    EXPECT_EQ(w.controls.progress(C::UpdateProgress), 99);
    w.dlg.OnUpdateComplete(0);
    EXPECT_EQ(w.dlg.state(), Finished);
    EXPECT_EQ(w.controls.visibleControls(), (std::vector<Control>{C::StatusText, C::UpdateButton}));
    EXPECT_EQ(w.controls.text(C::StatusText), "Quarn successfully updated!");
    EXPECT_EQ(w.controls.text(C::UpdateButton), "Done!");
    EXPECT_EQ(w.controls.progress(C::UpdateProgress), 100);
    w.dlg.OnOK();
    EXPECT_TRUE(w.controls.ended);
}

TEST(Update, AFailedTransferNamesItsCauseAndOffersANewAttempt)
{
    const std::vector<UpdateResult> failures = {UpdateResult::PipeNotOpened, UpdateResult::WriteFailed,
                                                UpdateResult::ShortWrite,    UpdateResult::UpdateTooShort,
                                                UpdateResult::DeviceGone,    UpdateResult::AccessDenied};
    for (UpdateResult failure : failures) {
        for (bool present : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(failure)) + (present ? " present" : " absent"));
            Window w;
            w.startDownload();
            w.dlg.OnDownloadComplete(1);
            w.dlg.OnUpdateBegin();
            w.services.present = present;
            w.dlg.OnUpdateComplete(static_cast<std::uint32_t>(failure));
            EXPECT_EQ(w.dlg.state(), present ? DeviceReady : AwaitingDevice);
            EXPECT_EQ(w.controls.text(C::StatusText), texts::UpdateFailureText(failure));
            EXPECT_NE(w.controls.text(C::StatusText).find("Update failed"), std::string::npos);
            for (const std::string& call : w.controls.calls)
                EXPECT_EQ(call.find("successfully"), std::string::npos) << call;
            // The failure text stays until the presence changes.
            w.dlg.OnTimer(1);
            EXPECT_EQ(w.controls.text(C::StatusText), texts::UpdateFailureText(failure));
            if (present) {
                w.dlg.OnOK();
                EXPECT_EQ(w.services.downloadStarts, 2) << "a new attempt starts with a new download";
            }
        }
    }
}

// A request to end the program while the Quarn is written: said once on the status line,
// in place of the finished download's line and bar, until the write ends.
TEST(EndDeferred, TheStatusLineSaysSoUntilTheWriteEnds)
{
    for (bool beforeUpdateBegin : {false, true}) {
        SCOPED_TRACE(beforeUpdateBegin ? "before the worker's first notification" : "while writing");
        Window w;
        w.startDownload();
        w.dlg.OnDownloadComplete(1);
        if (!beforeUpdateBegin) w.dlg.OnUpdateBegin();
        w.dlg.OnEndDeferred();
        if (beforeUpdateBegin) w.dlg.OnUpdateBegin();
        w.dlg.OnUpdateProgress(30);
        EXPECT_EQ(w.controls.visibleControls(),
                  (std::vector<Control>{C::StatusText, C::UpdateProgress, C::UpdateText}));
        EXPECT_EQ(w.controls.text(C::StatusText), texts::kEndDeferred);
        EXPECT_EQ(w.controls.text(C::UpdateText), texts::kUpdating);
        EXPECT_EQ(w.controls.progress(C::UpdateProgress), 30);

        w.controls.calls.clear();
        w.dlg.OnEndDeferred();
        EXPECT_TRUE(w.controls.calls.empty()) << "told once";

        w.dlg.OnUpdateComplete(0);
        EXPECT_EQ(w.dlg.state(), Finished);
        EXPECT_EQ(w.controls.text(C::StatusText), "Quarn successfully updated!");
    }

    // An announcement that arrives only after the write has ended changes nothing.
    Window late;
    late.startDownload();
    late.dlg.OnDownloadComplete(1);
    late.dlg.OnUpdateBegin();
    late.dlg.OnUpdateComplete(0);
    late.dlg.OnEndDeferred();
    EXPECT_EQ(late.controls.text(C::StatusText), "Quarn successfully updated!");
}

// Every way a write ends takes down what was said only for its duration: the status
// line's notice of a deferred end and the notices of a refused close. A later write (the
// window may stay, e.g. when nothing ends it after all) starts without them.
TEST(EndDeferred, TheNoticesGoWithTheWriteHoweverItEnds)
{
    struct Case {
        const char* name;
        UpdateResult result;
        bool presentAfter;  // the Quarn is there when the write ends
        std::int32_t state;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"success", UpdateResult::Success, true, Finished, std::string(texts::kFinished)},
        {"a refused write", UpdateResult::WriteFailed, true, DeviceReady,
         std::string(texts::UpdateFailureText(UpdateResult::WriteFailed))},
        {"a Quarn that stopped answering", UpdateResult::StoppedAnswering, true, DeviceReady,
         std::string(texts::UpdateFailureText(UpdateResult::StoppedAnswering))},
        {"a pipe that did not open", UpdateResult::PipeNotOpened, true, DeviceReady,
         std::string(texts::UpdateFailureText(UpdateResult::PipeNotOpened))},
        {"the Quarn gone", UpdateResult::DeviceGone, false, AwaitingDevice,
         std::string(texts::UpdateFailureText(UpdateResult::DeviceGone))},
    };
    for (const Case& c : cases) {
        for (bool beforeUpdateBegin : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (beforeUpdateBegin ? ", deferred before the first notification" : ""));
            Window w;
            w.startDownload();
            w.dlg.OnDownloadComplete(1);
            if (!beforeUpdateBegin) w.dlg.OnUpdateBegin();
            w.dlg.OnEndDeferred();
            EXPECT_FALSE(w.dlg.OnCancel());
            if (beforeUpdateBegin) w.dlg.OnUpdateBegin();
            EXPECT_FALSE(w.dlg.OnCancel());
            ASSERT_EQ(w.controls.text(C::StatusText), texts::kEndDeferred);
            ASSERT_EQ(w.controls.notices.size(), 2u);

            w.services.present = c.presentAfter;
            w.controls.calls.clear();
            w.dlg.OnUpdateComplete(static_cast<std::uint32_t>(c.result));
            EXPECT_EQ(w.dlg.state(), c.state);
            EXPECT_EQ(w.controls.text(C::StatusText), c.status);
            EXPECT_TRUE(w.controls.screen[C::StatusText].visible);
            EXPECT_TRUE(w.controls.notices.empty()) << "the refusals to close are taken down";
            EXPECT_TRUE(w.dlg.OnCancel());

            // Nothing brings the notice back: not a late announcement, not the next ticks,
            // not a whole new write.
            w.dlg.OnEndDeferred();
            w.dlg.OnTimer(1);
            if (c.state == Finished) {
                EXPECT_EQ(w.controls.text(C::StatusText), c.status);
            } else {
                w.services.present = true;
                w.dlg.OnTimer(1);
                w.dlg.OnOK();
                w.dlg.OnDownloadBegin();
                w.dlg.OnDownloadComplete(1);
                w.dlg.OnUpdateBegin();
                ASSERT_EQ(w.dlg.state(), Updating);
                EXPECT_EQ(w.controls.visibleControls(), (std::vector<Control>{C::DownloadProgress, C::UpdateProgress,
                                                                              C::DownloadText, C::UpdateText}));
                EXPECT_EQ(w.controls.text(C::DownloadText), texts::kDownloadComplete);
            }
            for (const std::string& call : w.controls.calls)
                EXPECT_EQ(call.find(texts::kEndDeferred), std::string::npos) << call;
        }
    }
}

TEST(Closing, RefusedOnlyWhileTheDeviceIsBeingWritten)
{
    Window w;
    w.open(true);
    EXPECT_TRUE(w.dlg.OnCancel());
    w.dlg.OnOK();
    EXPECT_TRUE(w.dlg.OnCancel()) << "closing during the download is allowed";
    w.dlg.OnDownloadBegin();
    w.dlg.OnDownloadComplete(1);
    EXPECT_FALSE(w.dlg.OnCancel()) << "the update worker is starting";
    w.dlg.OnUpdateBegin();
    EXPECT_FALSE(w.dlg.OnCancel());
    EXPECT_EQ(w.controls.notices.size(), 2u);
    EXPECT_EQ(w.controls.notices.back(), texts::kCloseRefused);
    EXPECT_EQ(w.dlg.state(), Updating);
    w.dlg.OnUpdateComplete(0);
    EXPECT_TRUE(w.dlg.OnCancel());
}

}  // namespace
