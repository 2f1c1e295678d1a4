/*
 * Runs the quarn-update program as a child process and captures its standard output and wait
 * status, and provides a temporary folder for such runs. The folder's path is passed as `home`,
 * from which the child's settings and state locations are built, so the folder object has to
 * outlive the run.
 */
#include "quarn_update_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

extern char** environ;

bool CliRun::succeeded() const
{
    // A run that never started keeps status -1, whose low seven bits are 0x7f: not a normal exit,
    // so it counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CliRun RunQuarnUpdate(const std::vector<std::string>& args, const std::string& home)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view variable = *entry;
        // The USB bus and the default UsbIds: no simulator folder, nothing from the caller.
        if (variable.starts_with("QUARN_") || variable.starts_with("XDG_")) continue;
        environment.emplace_back(variable);
    }
    environment.push_back("XDG_CONFIG_HOME=" + home + "/config");
    environment.push_back("XDG_STATE_HOME=" + home + "/state");
    environment.push_back("LANGUAGE=en");
    std::vector<char*> envp;
    // Pointers are taken only once the vector is complete, since a later push_back could move the
    // strings.
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = {QUARN_UPDATE_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    CliRun run;
    int fromChild[2];
    if (pipe2(fromChild, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on stdout lacks close-on-exec, so it alone survives into the child; stderr
    // stays the caller's.
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // While this copy stayed open, the read loop would never see end of file.
    close(fromChild[1]);
    char chunk[4096];
    ssize_t got;
    while (started && (got = read(fromChild[0], chunk, sizeof chunk)) > 0) run.output.append(chunk, got);
    close(fromChild[0]);
    // Waiting comes after draining, as a child blocked on a full pipe would never exit.
    if (started) waitpid(pid, &run.status, 0);
    return run;
}

CliHome::CliHome()
{
    // A writable array, because mkdtemp replaces the X's in place.
    char folder[] = "/tmp/quarn-usb-cli-XXXXXX";
    if (mkdtemp(folder) != nullptr) m_path = folder;
}

CliHome::~CliHome()
{
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

std::string CliHome::file(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    if (m_path.empty()) return {};
    const std::string path = m_path + "/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    // A short write counts as failure too.
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return whole ? path : std::string();
}
