#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/sleep_inhibitor.h"

// Sleep and shutdown inhibition on Linux through systemd-logind's Inhibit call on the
// system D-Bus ("sleep:shutdown"), made with sd-bus: logind keeps the system awake and
// holds off a power-off or reboot while this object holds the file descriptor that the
// call returns. Mode "block" first; where logind refuses this user
// a blocking inhibitor, "delay", which holds them off for logind's delay limit (5 s by
// default) rather than not at all. Without a system bus or logind, or when logind
// refuses both, hold() does nothing. sd-bus starts no threads of its own, so
// the call stays on the thread that holds (the update worker's).
class LogindSleepInhibitor final : public SleepInhibitor {
public:
    static constexpr char kWhat[] = "sleep:shutdown";
    static constexpr char kWho[] = "Quarn Updater";
    static constexpr char kWhy[] = "Writing an update into the Quarn";
    static constexpr char kMode[] = "block";
    static constexpr char kFallbackMode[] = "delay";

    // The system bus.
    LogindSleepInhibitor();
    // The bus at this D-Bus address instead, with the same service and object names.
    explicit LogindSleepInhibitor(std::string busAddress);
    ~LogindSleepInhibitor() override;
    LogindSleepInhibitor(const LogindSleepInhibitor&) = delete;
    LogindSleepInhibitor& operator=(const LogindSleepInhibitor&) = delete;

    void hold() noexcept override;
    void release() noexcept override;

    // Whether logind granted the current hold (for tests and diagnostics).
    bool holding() const { return m_fd >= 0; }
    // The descriptor that holds the inhibition, -1 when nothing is held. logind keeps the
    // inhibition for as long as any process holds a copy of it open.
    int heldDescriptor() const { return m_fd; }
    // The mode of the current hold: kMode or kFallbackMode; empty when nothing is held.
    std::string_view heldMode() const { return m_fd >= 0 ? m_mode : std::string_view(); }

private:
    std::string m_busAddress;  // empty: the system bus
    int m_fd = -1;
    const char* m_mode = kMode;
};
