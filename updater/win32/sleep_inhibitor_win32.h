#pragma once

#include "app/sleep_inhibitor.h"

// Sleep inhibition on Windows: SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED)
// while held. The state belongs to the calling thread and ends with it, so hold() and
// release() must be called on the same thread (the update worker's), and a worker that
// ends without release() lets the system sleep again all the same.
class Win32SleepInhibitor final : public SleepInhibitor {
public:
    ~Win32SleepInhibitor() override;
    void hold() noexcept override;
    void release() noexcept override;

private:
    bool m_held = false;
};
