#pragma once

#include "core/message.h"
#include <utility>

#include "app/dialog_controls.h"

// What the window runs on when a setting is wrong: no device is looked for and nothing is
// downloaded; the status line says what is wrong in place of the instruction, as it does
// for a Quarn that cannot be opened.
class SettingsProblemServices : public UpdaterServices {
public:
    explicit SettingsProblemServices(texts::Message problem) : m_problem(std::move(problem)) {}

    bool isDevicePresent() override { return false; }
    texts::Message deviceAccessProblem() override { return m_problem; }
    bool startDownloadWorker() override { return false; }
    bool startUpdateWorker() override { return false; }

private:
    texts::Message m_problem;
};
