#pragma once

#include <functional>

#include "app/sleep_inhibitor.h"

// An inhibitor that reports each hold and release, and whether a hold was already on.
class RecordingSleepInhibitor : public SleepInhibitor {
public:
    explicit RecordingSleepInhibitor(std::function<void(const char*)> record) : m_record(std::move(record)) {}

    void hold() noexcept override
    {
        m_record(m_held ? "HOLD while held" : "HOLD");
        m_held = true;
    }
    void release() noexcept override
    {
        m_record(m_held ? "RELEASE" : "RELEASE while not held");
        m_held = false;
    }

private:
    std::function<void(const char*)> m_record;
    bool m_held = false;
};
