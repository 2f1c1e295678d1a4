#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "device/device_bus.h"

// One Quarn the fake bus has attached, with how reaching it turns out.
struct FakeQuarn {
    std::string id;
    bool answers = true;  // listed among the Quarns present
    bool opens = true;    // opened for writing
    std::string serial = {};
};

// A DeviceBus that plays back a scripted set of Quarns and write outcomes and records
// every call, so that tests can check what reached the platform and what was left open.
class FakeDeviceBus : public DeviceBus {
public:
    struct WriteAttempt {
        DeviceHandle handle;
        std::vector<std::uint8_t> bytes;
    };
    // What a write attempt is told: `block` counts the writes taken before it, `attempt`
    // the attempts at that block before this one.
    struct WriteContext {
        std::size_t block;
        std::size_t attempt;
        std::uint32_t length;
    };

    // Setup.
    std::vector<FakeQuarn> quarns;
    std::function<WriteOutcome(const WriteContext&)> respond;  // default: every write taken whole
    std::string accessProblemText;
    bool heldElsewhere = false;    // every open fails as held by another program
    std::function<void()> onOpen;  // called as each open begins

    // What happened.
    std::vector<std::string> opened;     // every id given to open, in order
    std::size_t listings = 0;            // calls of presentQuarns
    std::vector<WriteAttempt> writes;    // every write attempt, in order
    std::vector<std::uint8_t> received;  // the bytes the device took, in the order it took them
    std::vector<unsigned> sleeps;
    std::set<DeviceHandle> openHandles;  // handles returned and not yet closed
    std::vector<std::string> misuse;     // calls that a real platform would reject

    // The handle returned for the last successful open, or invalid.
    DeviceHandle lastHandle = kInvalidHandle;

    std::vector<PresentQuarn> presentQuarns(std::size_t most = kEvery) override;
    DeviceHandle open(const DevicePath& quarn) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;
    texts::Message accessProblem() const override { return texts::Message::Outside(accessProblemText); }
    bool heldByAnotherProgram() const override { return heldElsewhere; }

    // Lengths of the writes that were taken, in order.
    std::vector<std::uint32_t> takenLengths() const;

private:
    DeviceHandle m_nextHandle = 100;
    std::size_t m_takenWrites = 0;
    std::size_t m_attemptsAtBlock = 0;
    std::vector<std::uint32_t> m_takenLengths;
};
