#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/device_bus.h"

// The folder in which quarn-sim makes its Quarns present unless told another:
// $XDG_RUNTIME_DIR/quarn-sim, or /tmp/quarn-sim-<uid> without a runtime folder.
std::string DefaultSimDir();

// Why simulated Quarns in `folder` are not trusted (it belongs to another user than this
// one or root, or others may write to it); empty when they are, or when there is no such
// folder.
texts::Message SimFolderProblem(const std::string& folder);

// Reaches the simulated Quarns (quarn-sim) in one folder. Only a Quarn that no other user
// can have put there is reached: the folder belongs to this user or root and no one else
// may write to it, and the socket and the program serving it belong to this user or root.
// Any other is not offered, and accessProblem() says why. Each simulator is a socket
// "<folder>/quarn-<name>"; its id is that name in the folder ("quarn-<name>"), and where it
// is, the socket's path. Opening it opens its pipe. Handles are file descriptors of local
// sockets.
class SimDeviceBus : public DeviceBus {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};
    static constexpr std::chrono::milliseconds kDefaultWriteStall{60000};

    // `timeout` bounds each wait on the simulator for connecting, sending an open and its
    // answer. A write is waited for longer: a busy Quarn answers late, and only one that
    // has answered nothing for `writeStall` counts as stopped (WriteStatus::Stalled).
    explicit SimDeviceBus(std::string folder = DefaultSimDir(), std::chrono::milliseconds timeout = kDefaultTimeout,
                          std::chrono::milliseconds writeStall = kDefaultWriteStall);
    SimDeviceBus(const SimDeviceBus&) = delete;
    SimDeviceBus& operator=(const SimDeviceBus&) = delete;

    std::vector<PresentQuarn> presentQuarns(std::size_t most = kEvery) override;
    DeviceHandle open(const DevicePath& quarn) override;
    WriteOutcome write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length) override;
    void close(DeviceHandle handle) override;
    void sleep(unsigned milliseconds) override;

    texts::Message accessProblem() const override;
    bool heldByAnotherProgram() const override;

private:
    // The simulators in the folder that may be trusted, by name, in name order.
    std::vector<std::string> trustedNames();
    // Connects to the simulator `name` and asks it to open `endpoint` (empty: the device
    // itself, to see that it answers); its socket, or -1.
    int connectAndOpen(const std::string& name, std::string_view endpoint);

    std::string m_folder;
    std::chrono::milliseconds m_timeout;
    std::chrono::milliseconds m_writeStall;

    // The window's thread and the update worker's both reach the bus.
    mutable std::mutex m_mutex;
    texts::Message m_accessProblem;
    texts::Message m_listingProblem;  // a Quarn not offered because it is not trusted
    bool m_heldByAnotherProgram = false;
};
