#pragma once

#include <functional>

#include "window/sleep_inhibitor.h"

// An inhibitor that reports each hold and release, and whether a hold was already on.
class RecordingSleepInhibitor : public SleepInhibitor {
public:
    explicit RecordingSleepInhibitor(std::function<void(const char*)> record) : record_(std::move(record)) {}

    void hold() noexcept override
    {
        record_(held_ ? "HOLD while held" : "HOLD");
        held_ = true;
    }
    void release() noexcept override
    {
        record_(held_ ? "RELEASE" : "RELEASE while not held");
        held_ = false;
    }

private:
    std::function<void(const char*)> record_;
    bool held_ = false;
};
