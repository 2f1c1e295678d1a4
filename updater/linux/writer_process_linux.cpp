#include "linux/writer_process_linux.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "core/device_write_layout.h"
#include "core/update_block_linux.h"
#include "core/update_buffer.h"
#include "linux/writer_report_linux.h"
#include "window/update_history.h"

extern char** environ;

namespace {

constexpr char kInstalledRelativePath[] = "../libexec/quarn-updater/quarn-writer";
// Descriptors handed to the writer are first moved at or above this, so that placing them
// at 3 and 4 never overwrites one with the other.
constexpr int kHandOverFloor = 10;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A descriptor of the update's memory file for the writer: the block's own where it has
// one (no copy), else a new memory file holding a copy. -1 when neither can be had.
int UpdateForWriter(const std::uint8_t* update, std::uint32_t size)
{
    if (const int own = UpdateBlockDescriptor(update); own >= 0) return fcntl(own, F_DUPFD_CLOEXEC, kHandOverFloor);
    const int copy = memfd_create("quarn-update", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (copy < 0) return -1;
    const int moved = fcntl(copy, F_DUPFD_CLOEXEC, kHandOverFloor);
    close(copy);
    if (moved >= 0 && WriteAll(moved, update, size)) return moved;
    if (moved >= 0) close(moved);
    return -1;
}

// Once no one maps the memory file for writing any more, nothing can change it: the
// writer reads exactly the bytes that were checked. Its size is fixed in any case, so that
// the writer's map of it can never lose pages.
void Seal(int fd)
{
    if (fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL);
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawnattr_init(&m_attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// Starts the writer with the update on descriptor 3, the report pipe on 4 and the sleep
// inhibitor (when held) on 5, in a session of its own (no terminal's hang-up or Ctrl+C
// reaches it) with every signal blocked until it has set up its own. -1 when it could not
// be started. Every descriptor given is at or above kHandOverFloor.
pid_t StartWriter(const std::string& program, const std::vector<std::string>& arguments, int updateFd, int reportFd,
                  int inhibitorFd)
{
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.m_actions, updateFd, kWriterUpdateDescriptor);
    posix_spawn_file_actions_adddup2(&setup.m_actions, reportFd, kWriterReportDescriptor);
    if (inhibitorFd >= 0) posix_spawn_file_actions_adddup2(&setup.m_actions, inhibitorFd, kWriterInhibitorDescriptor);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.m_attributes, &all);
    posix_spawnattr_setflags(&setup.m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &setup.m_actions, &setup.m_attributes, argv.data(), environ) != 0) return -1;
    return pid;
}

// The report pipe, read line by line.
class ReportReader {
public:
    explicit ReportReader(int fd) : m_fd(fd) {}

    // The next whole line, without its end; nullopt once the writer has closed the pipe.
    std::optional<std::string> next()
    {
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            char chunk[512];
            const ssize_t got = read(m_fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
};

// The outcome is the writer's last word: its exit (unmapping the update, ending) is not
// waited for, and a window that goes does not wait for the write; the writer is reaped
// once it ends, so that no finished writer lingers.
class WriterReaper {
public:
    explicit WriterReaper(pid_t writer) : m_writer(writer) {}
    ~WriterReaper()
    {
        std::thread([writer = m_writer] {
            int status = 0;
            while (waitpid(writer, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    WriterReaper(const WriterReaper&) = delete;
    WriterReaper& operator=(const WriterReaper&) = delete;

private:
    pid_t m_writer;
};

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

}  // namespace

std::string WriterProgramPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path installed = (self.parent_path() / kInstalledRelativePath).lexically_normal();
    if (!error && access(installed.c_str(), X_OK) == 0) return installed;
    // A build with its tests also finds the writer where it was built, for the tests'
    // programs that live elsewhere in the build tree.
    const std::string built = QUARN_WRITER_BUILD_PATH;
    if (!built.empty() && access(built.c_str(), X_OK) == 0) return built;
    return installed;
}

WriterProcessWrite::WriterProcessWrite(UpdaterSettings settings, std::string program)
    : m_settings(std::move(settings)), m_program(std::move(program)), m_from(m_settings.updateServer)
{}

void WriterProcessWrite::setSourceFile(std::string path)
{
    m_source = "file";
    m_from = std::move(path);
}

void WriterProcessWrite::run(Notifier& notifier)
{
    if (!notifier.send(Notification::UpdateBegin, 0)) {
        // The window closed before anything was written: the Quarn stays untouched.
        ReleaseUpdateBuffer();
        return;
    }
    const UpdateResult result = write(notifier);
    notifier.send(Notification::UpdateComplete, static_cast<std::uint32_t>(result));
}

UpdateResult WriterProcessWrite::write(Notifier& notifier)
{
    const std::uint8_t* const update = UpdateBuffer.data;
    const std::uint32_t size = UpdateBuffer.size;
    if (update == nullptr || size < device_write_layout::kHeaderBlockSize) {
        // Without a whole header block there is no layout to send; the device is not touched.
        ReleaseUpdateBuffer();
        return UpdateResult::UpdateTooShort;
    }
    Descriptor updateFile(UpdateForWriter(update, size));
    // This process's map of the update goes now: the writer holds the only one from here.
    ReleaseUpdateBuffer();
    if (updateFile.get() < 0) return UpdateResult::WriterNotStarted;
    Seal(updateFile.get());

    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return UpdateResult::WriterNotStarted;
    Descriptor reportRead(pipeEnds[0]);
    Descriptor reportWrite(fcntl(pipeEnds[1], F_DUPFD_CLOEXEC, kHandOverFloor));
    close(pipeEnds[1]);
    if (reportWrite.get() < 0) return UpdateResult::WriterNotStarted;

    std::vector<std::string> arguments = {"--size", std::to_string(size), "--source", m_source, "--from", m_from,
                                          "--write-stall-seconds", std::to_string(m_settings.writeStallSeconds),
                                          // With the maker's key set, no update reaches the write unchecked.
                                          "--signature",
                                          m_settings.updateKey ? kHistorySignatureChecked : kHistorySignatureNone};
    if (m_settings.simulatorDir) {
        arguments.insert(arguments.end(), {"--simulator-dir", *m_settings.simulatorDir});
    } else if (m_settings.usbIds) {
        arguments.insert(arguments.end(), {"--usb-ids", *m_settings.usbIds});
    }
    // Taken here and handed on, so that the writer needs no bus connection of its own and
    // starts at once; this process lets go of its hold when the write has ended.
    SleepInhibition awake(m_inhibitor);
    Descriptor inhibitor(m_inhibitor.heldDescriptor() >= 0
                             ? fcntl(m_inhibitor.heldDescriptor(), F_DUPFD_CLOEXEC, kHandOverFloor)
                             : -1);
    const pid_t writer = StartWriter(m_program, arguments, updateFile.get(), reportWrite.get(), inhibitor.get());
    updateFile.reset();
    reportWrite.reset();  // the writer's end is the only one left: its end is the pipe's end
    inhibitor.reset();
    if (writer < 0) return UpdateResult::WriterNotStarted;
    const WriterReaper reaper(writer);

    std::optional<UpdateResult> outcome;
    ReportReader reader(reportRead.get());
    while (!outcome) {
        const std::optional<std::string> text = reader.next();
        if (!text) break;
        const std::optional<writer_report::Line> line = writer_report::Parse(*text);
        if (!line) continue;
        switch (line->kind) {
        case writer_report::Line::Kind::Progress:
            // With the window gone the write still goes on, in the writer, to its end; there
            // is no one left to tell how it ends.
            if (!notifier.send(Notification::UpdateProgress, line->value)) return UpdateResult::Success;
            break;
        case writer_report::Line::Kind::HistoryProblem:
            if (m_onHistoryProblem) m_onHistoryProblem(line->path, line->reason);
            break;
        case writer_report::Line::Kind::Outcome: outcome = static_cast<UpdateResult>(line->value); break;
        }
    }
    return outcome.value_or(UpdateResult::WriterEnded);
}
