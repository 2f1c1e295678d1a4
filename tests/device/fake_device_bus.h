#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/device_bus.h"

// One interface the fake bus lists, with how each step of reaching it turns out.
struct FakeInterface {
    std::string path;
    EnumerateResult enumeration = EnumerateResult::Found;
    bool detailAvailable = true;
    bool opens = true;
    bool pipeOpens = true;  // "<path>\PIPE00"
};

// A DeviceBus that plays back a scripted set of interfaces and write outcomes and records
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
    std::vector<FakeInterface> interfaces;
    bool listAvailable = true;
    std::function<WriteOutcome(const WriteContext&)> respond;  // default: every write taken whole
    std::string accessProblemText;

    // What happened.
    std::vector<std::string> opened;      // every path given to open, in order
    std::vector<std::size_t> enumerated;  // every index asked for, in order
    std::vector<WriteAttempt> writes;     // every write attempt, in order
    std::vector<unsigned> sleeps;
    std::set<DeviceHandle> openHandles;  // handles returned and not yet closed
    std::set<InterfaceList> liveLists;   // lists made and not yet destroyed
    std::size_t listsMade = 0;
    std::vector<std::string> misuse;  // calls that a real platform would reject

    // The handle returned for the last successful open of a pipe path, or invalid.
    DeviceHandle lastPipeHandle = kInvalidHandle;

    InterfaceList listPresentInterfaces(const InterfaceClassGuid& cls) override;
    EnumerateResult enumerateInterface(InterfaceList list, std::size_t index) override;
    std::optional<std::string> interfacePath(InterfaceList list, std::size_t index) override;
    void destroyList(InterfaceList list) override;
    DeviceHandle open(const char* path) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;
    texts::Message accessProblem() const override { return accessProblemText; }

    // Lengths of the writes that were taken, in order.
    std::vector<std::uint32_t> takenLengths() const;

private:
    bool checkList(InterfaceList list, const char* call);

    DeviceHandle m_nextHandle = 100;
    InterfaceList m_nextList = 7;
    std::size_t m_takenWrites = 0;
    std::size_t m_attemptsAtBlock = 0;
    std::vector<std::uint32_t> m_takenLengths;
    std::map<DeviceHandle, bool> m_isPipe;
};
