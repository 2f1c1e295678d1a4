#include "sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

TempDir::TempDir()
{
    char name[] = "/tmp/qsim-XXXXXX";
    if (mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = name;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

SimProcess::SimProcess(const std::string& dir, const std::vector<std::string>& options)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return;

    std::vector<std::string> args = {QUARN_SIM_PATH, "--dir", dir};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both outputs into the pipe: a complaint explains a simulator that never got ready,
    // and the test's own output is not held open by a simulator a crashed test left behind.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    const int spawned = posix_spawn(&m_pid, QUARN_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    m_output = pipeFds[0];
    if (spawned != 0) {
        m_pid = -1;
        return;
    }

    // The ready line, within a generous bound for a loaded machine.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{m_output, POLLIN, 0};
        if (poll(&entry, 1, 100) <= 0) continue;
        char c;
        if (read(m_output, &c, 1) != 1) break;
        if (c == '\n') {
            const std::string prefix = "present ";
            if (line.rfind(prefix, 0) == 0) {
                m_interfacePath = line.substr(prefix.size());
            } else {
                m_complaint = line;
            }
            break;
        }
        line += c;
    }
}

SimProcess::~SimProcess()
{
    stop(SIGTERM);
    if (m_output >= 0) close(m_output);
}

int SimProcess::stop(int signal)
{
    if (m_pid < 0) return -1;
    kill(m_pid, signal);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

bool SimProcess::exitsWithin(std::chrono::milliseconds limit)
{
    if (m_pid < 0) return true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    do {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

std::size_t OpenDescriptorCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}
