#pragma once

// Keeps the computer from going to sleep while the device is being written: a sleep in
// the middle of a transfer cuts the update off and can leave the device unusable.
class SleepInhibitor {
public:
    virtual ~SleepInhibitor() = default;

    // Asks the system not to sleep until release(). Best effort: where the system offers
    // no way to ask (no session manager, no permission), it does nothing. Never throws.
    virtual void hold() noexcept = 0;
    // Lets the system sleep again; nothing when nothing is held. Never throws.
    virtual void release() noexcept = 0;
};

// Holds the inhibitor for as long as it lives, so that every way out of a scope releases it.
class SleepInhibition {
public:
    explicit SleepInhibition(SleepInhibitor& inhibitor) : m_inhibitor(inhibitor) { m_inhibitor.hold(); }
    ~SleepInhibition() { m_inhibitor.release(); }
    SleepInhibition(const SleepInhibition&) = delete;
    SleepInhibition& operator=(const SleepInhibition&) = delete;

private:
    SleepInhibitor& m_inhibitor;
};
