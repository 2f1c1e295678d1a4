#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// A temporary folder for simulators, removed with everything in it. Kept short: the
// simulator's socket path must fit a local socket address.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// One quarn-sim process, started with a folder and options, ready once it has said that
// its Quarn is present; stopped when the object goes.
class SimProcess {
public:
    SimProcess(const std::string& dir, const std::vector<std::string>& options);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ready() const { return !m_interfacePath.empty(); }
    // What the simulator printed after "present ".
    const std::string& interfacePath() const { return m_interfacePath; }
    // What it said instead, when it did not get ready.
    const std::string& complaint() const { return m_complaint; }

    // Sends `signal` and waits for the end; the exit status as waitpid gives it.
    int stop(int signal);
    // Waits for the process to end by itself; false if it still runs after `limit`.
    bool exitsWithin(std::chrono::milliseconds limit);

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_interfacePath;
    std::string m_complaint;
};

// Number of open descriptors of this process.
std::size_t OpenDescriptorCount();
