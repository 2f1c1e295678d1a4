#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/message.h"

// Which Quarn: an id that stays the same while the Quarn stays where it is plugged in (or,
// simulated, under its name), one word with no spaces, given by the device bus.
class DevicePath {
public:
    DevicePath() = default;
    explicit DevicePath(std::string text) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    friend bool operator==(const DevicePath&, const DevicePath&) = default;

private:
    std::string m_text;
};

// A Quarn attached: its id, and what tells a person which one it is.
struct PresentQuarn {
    DevicePath id;
    std::string where;   // where it is attached, as the platform names it
    std::string serial;  // its serial number; empty when the device has none
};

// A platform handle to an opened Quarn; kInvalidHandle stands for none.
using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidHandle = -1;

enum class WriteStatus {
    Written,  // the write went through; `count` bytes were taken
    Failed,   // this attempt failed; a later one may succeed
    Gone,     // the device is gone: no attempt can succeed
    Stalled,  // the device took nothing for the write stall time in a row: give up
};

struct WriteOutcome {
    WriteStatus status = WriteStatus::Failed;
    std::uint32_t count = 0;
};

// The Quarns as the updater needs them of the platform: which are attached, and one of
// them opened, written and closed.
class DeviceBus {
public:
    static constexpr std::size_t kEvery = static_cast<std::size_t>(-1);

    virtual ~DeviceBus() = default;

    // The Quarns attached that answer (each is opened and closed again to see that it
    // does), at most `most` of them, in the platform's search order: the first is the one
    // the window offers.
    virtual std::vector<PresentQuarn> presentQuarns(std::size_t most = kEvery) = 0;

    // Opens the Quarn `quarn` names for writing, or kInvalidHandle (accessProblem() and
    // heldByAnotherProgram() say why, where they can). While one program has a Quarn open,
    // another's open of it fails.
    virtual DeviceHandle open(const DevicePath& quarn) = 0;
    virtual WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) = 0;
    virtual void close(DeviceHandle handle) = 0;
    virtual void sleep(unsigned milliseconds) = 0;

    // Why the last listing or open failed when the cause is that this user lacks the
    // rights; empty otherwise. Lets the window say how to fix it instead of waiting.
    virtual texts::Message accessProblem() const { return {}; }

    // True when the last open failed because another program holds the device (one
    // program writes one Quarn at a time).
    virtual bool heldByAnotherProgram() const { return false; }
};
