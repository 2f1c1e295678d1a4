#pragma once

// Holds back whatever would end the program while the device is written: an update cut
// off part-way can leave the device unusable. The front end decides what is held back
// and how the program ends afterwards.
class TerminationDeferral {
public:
    virtual ~TerminationDeferral() = default;

    // On the user-interface thread, before the update worker starts, so that the hold is
    // in force before the device can be opened.
    virtual void hold() = 0;
    // Once the update worker has ended, on its thread (or on the user-interface thread
    // when it could not start). A request that arrived meanwhile is now due.
    virtual void release() = 0;
};

// Holds for as long as it lives.
class TerminationHold {
public:
    explicit TerminationHold(TerminationDeferral* deferral) : m_deferral(deferral)
    {
        if (m_deferral != nullptr) m_deferral->hold();
    }
    ~TerminationHold()
    {
        if (m_deferral != nullptr) m_deferral->release();
    }
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;

private:
    TerminationDeferral* m_deferral;
};
