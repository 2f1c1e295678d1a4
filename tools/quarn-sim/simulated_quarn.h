#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim_options.h"
#include "write_record.h"

// One simulated Quarn: a listening socket in the folder that stands for the present
// interface, serving any number of interface and pipe connections from one thread.
class SimulatedQuarn {
public:
    SimulatedQuarn(const SimOptions& options, WriteRecord* record);
    ~SimulatedQuarn();  // gone from the folder, every connection closed
    SimulatedQuarn(const SimulatedQuarn&) = delete;
    SimulatedQuarn& operator=(const SimulatedQuarn&) = delete;

    // Creates the interface; false with `error` set when it cannot.
    bool makePresent(std::string& error);
    const std::string& interfacePath() const { return m_path; }

    // Serves until `stopFd` becomes readable or the Quarn vanishes as told.
    void serve(int stopFd);

private:
    using Clock = std::chrono::steady_clock;
    enum class Role {
        Opening,
        Interface,
        Pipe,
        Refused
    };
    // A write held off while the Quarn is busy, answered once the time has come.
    struct HeldWrite {
        Clock::time_point until;
        std::vector<std::uint8_t> data;
        bool truncated = false;
    };
    struct Connection {
        int fd;
        Role role;
        std::uint32_t refusedAttempts;  // of the write now being tried
        std::optional<HeldWrite> held;
    };

    void acceptConnections();
    // False when the connection is to be closed.
    bool handleMessage(Connection& connection);
    bool handleOpen(Connection& connection, const std::uint8_t* message, std::size_t length);
    bool handleWrite(Connection& connection, const std::uint8_t* data, std::size_t length, bool truncated);
    // True when the write with this number (1 for the first) is to be held off.
    bool busyAt(std::uint32_t writeNumber) const;
    bool shortAt(std::uint32_t writeNumber) const;
    // How long poll may wait before a held write is due; -1 for no bound.
    int pollTimeoutMs() const;
    // True when another connection than `asking` has the pipe open.
    bool pipeHeldBesides(const Connection& asking) const;
    void disappear();

    SimOptions m_options;
    WriteRecord* m_record;
    std::string m_path;
    int m_listenFd = -1;
    bool m_vanished = false;
    std::uint32_t m_takenWrites = 0;
    std::uint32_t m_receivedWrites = 0;
    std::vector<Connection> m_connections;
    std::vector<std::uint8_t> m_buffer;
};
