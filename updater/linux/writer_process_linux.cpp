#include "linux/writer_process_linux.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "app/update_history.h"
#include "app/writer_report.h"
#include "core/device_write_layout.h"
#include "core/hex_text.h"
#include "linux/installed_file_linux.h"
#include "linux/unique_descriptor_linux.h"

extern char** environ;

namespace {

constexpr char kInstalledRelativePath[] = "../libexec/quarn-updater/quarn-writer";
// Descriptors handed to the writer are first moved at or above this, so that placing them
// at 3 and 4 never overwrites one with the other.
constexpr int kHandOverFloor = 10;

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

// Starts the writer with the hand-over socket on descriptor 3 and the report socket on 4, in a
// session of its own (no terminal's hang-up or Ctrl+C reaches it) with every signal blocked
// until it has set up its own. -1 when it could not be started. Both descriptors given are
// at or above kHandOverFloor.
pid_t StartWriter(const std::string& program, const std::vector<std::string>& arguments, int handOverFd, int reportFd)
{
    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.m_actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&setup.m_actions, handOverFd, kWriterHandOverDescriptor);
    posix_spawn_file_actions_adddup2(&setup.m_actions, reportFd, kWriterReportDescriptor);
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

// Hands the update over: the arguments known only now, the sealed memory file that holds
// the update and the inhibitor's descriptor (when held) in one message. False when the
// writer is no longer there to take it.
bool HandOver(int socket, const std::vector<std::string>& arguments, int updateFd, int inhibitorFd)
{
    std::string payload;
    for (const std::string& argument : arguments) payload.append(argument).push_back('\0');
    const int fds[2] = {updateFd, inhibitorFd};
    const std::size_t fdCount = updateFd < 0 ? 0 : inhibitorFd >= 0 ? 2 : 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof fds)] = {};
    iovec part{payload.data(), payload.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (fdCount > 0) {
        message.msg_control = control;
        message.msg_controllen = CMSG_SPACE(fdCount * sizeof(int));
        cmsghdr* rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(fdCount * sizeof(int));
        std::memcpy(CMSG_DATA(rights), fds, fdCount * sizeof(int));
    }
    return sendmsg(socket, &message, MSG_NOSIGNAL) == static_cast<ssize_t>(payload.size());
}

// The report socket, read line by line.
class ReportReader {
public:
    explicit ReportReader(int fd) : m_fd(fd) {}

    // The next whole line, without its end; nullopt once the writer has closed the socket,
    // or when `until` is given and has passed.
    std::optional<std::string> next(std::optional<std::chrono::steady_clock::time_point> until = std::nullopt)
    {
        for (;;) {
            if (const std::size_t end = m_buffer.find('\n'); end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            if (until) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
                pollfd entry{m_fd, POLLIN, 0};
                if (left.count() <= 0) return std::nullopt;
                const int ready = poll(&entry, 1, static_cast<int>(left.count()));
                if (ready < 0 && errno == EINTR) continue;
                if (ready <= 0) return std::nullopt;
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
            while (waitpid(writer, &status, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    WriterReaper(const WriterReaper&) = delete;
    WriterReaper& operator=(const WriterReaper&) = delete;

private:
    pid_t m_writer;
};

}  // namespace

std::string WriterProgramPath()
{
    return InstalledFilePath(kInstalledRelativePath, QUARN_WRITER_BUILD_PATH, X_OK);
}

WriterProcessWrite::WriterProcessWrite(UpdaterSettings settings, std::string program)
    : m_settings(std::move(settings)), m_program(std::move(program)), m_from(m_settings.updateServer)
{}

WriterProcessWrite::~WriterProcessWrite()
{
    discardStartedWriter();
}

void WriterProcessWrite::setSourceFile(std::string path)
{
    m_source = "file";
    m_from = std::move(path);
}

bool WriterProcessWrite::startWriter()
{
    // The report comes over a socket pair, not a pipe: a pipe can be opened again through
    // /proc/PID/fd by any process of this user, and a line written into it would pass
    // for the writer's; a socket cannot be opened that way, so its two ends stay this
    // process's and its writer's alone.
    int reportEnds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, reportEnds) != 0) return false;
    UniqueDescriptor reportRead(reportEnds[0]);
    UniqueDescriptor reportWrite(fcntl(reportEnds[1], F_DUPFD_CLOEXEC, kHandOverFloor));
    close(reportEnds[1]);
    // Nothing goes the other way.
    shutdown(reportRead.get(), SHUT_WR);
    int socketEnds[2];
    if (reportWrite.get() < 0 || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, socketEnds) != 0) return false;
    UniqueDescriptor handOver(socketEnds[0]);
    UniqueDescriptor writerEnd(fcntl(socketEnds[1], F_DUPFD_CLOEXEC, kHandOverFloor));
    close(socketEnds[1]);
    if (writerEnd.get() < 0) return false;

    std::vector<std::string> arguments = {
        "--source", m_source, "--from", m_from, "--write-stall-seconds", std::to_string(m_settings.writeStallSeconds),
        // With the maker's key set, no update reaches the write unchecked.
        "--signature", m_settings.updateKey ? kHistorySignatureChecked : kHistorySignatureNone};
    if (m_settings.simulatorDir) {
        arguments.insert(arguments.end(), {"--simulator-dir", *m_settings.simulatorDir});
    } else if (m_settings.usbIds) {
        arguments.insert(arguments.end(), {"--usb-ids", *m_settings.usbIds});
    }
    const pid_t pid = StartWriter(m_program, arguments, writerEnd.get(), reportWrite.get());
    if (pid < 0) return false;
    m_startedPid = pid;
    m_handOver = handOver.release();
    m_report = reportRead.release();
    return true;
}

void WriterProcessWrite::discardStartedWriter()
{
    if (m_startedPid < 0) return;
    // A writer that finds its socket closed with no update ends at once.
    close(m_handOver);
    close(m_report);
    const WriterReaper reaper(m_startedPid);
    m_startedPid = -1;
    m_handOver = m_report = -1;
}

void WriterProcessWrite::prepare()
{
    if (m_startedPid < 0) startWriter();
}

void WriterProcessWrite::run(Notifier& notifier, UpdateBuffer update, const DevicePath& quarn)
{
    // The window closed before anything was written: the Quarn stays untouched.
    if (!notifier.send(Notification::UpdateBegin, 0)) return;
    const UpdateResult result = write(notifier, update, quarn);
    notifier.send(Notification::UpdateComplete, static_cast<std::uint32_t>(result));
}

UpdateResult WriterProcessWrite::write(Notifier& notifier, UpdateBuffer& update, const DevicePath& quarn)
{
    const std::uint32_t size = update.size();
    // Without a whole header block there is no layout to send; the device is not touched.
    if (!update.held() || size < device_write_layout::kHeaderBlockSize) return UpdateResult::UpdateTooShort;
    // Only an update in a sealed memory file is handed on: the writer maps the download's
    // own memory, which no one can change meanwhile, and no copy of it is ever made.
    if (update.memoryFile() < 0) return UpdateResult::WriterNotStarted;

    // Taken here and handed on, so that the writer needs no bus connection of its own;
    // this process lets go of its hold when the write has ended.
    SleepInhibition awake(m_inhibitor);
    std::vector<std::string> arguments = {"--size", std::to_string(size), "--in", "memory-file"};
    // The download's digest, for the history: the writer then does not hash the update.
    if (update.sha256()) arguments.insert(arguments.end(), {"--sha256", LowerHex(*update.sha256())});
    if (!quarn.empty()) arguments.insert(arguments.end(), {"--device", quarn.text()});
    // The writer started ahead takes the update; one that has gone meanwhile is replaced
    // by a new one.
    bool handedOver = false;
    for (int attempt = 0; attempt < 2 && !handedOver; ++attempt) {
        if (m_startedPid < 0 && !startWriter()) return UpdateResult::WriterNotStarted;
        handedOver = HandOver(m_handOver, arguments, update.memoryFile(), m_inhibitor.heldDescriptor());
        if (!handedOver) discardStartedWriter();
    }
    // The writer maps the sealed file itself from here.
    update.release();
    if (!handedOver) return UpdateResult::WriterEnded;
    const WriterReaper reaper(m_startedPid);
    UniqueDescriptor handOver(m_handOver);
    UniqueDescriptor reportRead(m_report);
    m_startedPid = -1;
    m_handOver = m_report = -1;

    std::optional<UpdateResult> outcome;
    ReportReader reader(reportRead.get());
    // The writer records a write twice (as it begins and as it ends): a history that cannot
    // be kept is told once.
    std::string toldProblem;
    const auto historyProblem = [&](const writer_report::Line& line) {
        std::string problem = line.path + '\t' + line.reason;
        if (problem == toldProblem || !m_onHistoryProblem) return;
        toldProblem = std::move(problem);
        m_onHistoryProblem(line.path, line.reason);
    };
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
        case writer_report::Line::Kind::HistoryProblem: historyProblem(*line); break;
        case writer_report::Line::Kind::Outcome: outcome = static_cast<UpdateResult>(line->value); break;
        case writer_report::Line::Kind::Recorded: break;
        }
    }
    if (!outcome) return UpdateResult::WriterEnded;
    // The writer records the write after telling its outcome: a problem with the history
    // is still told, but a history that does not answer holds the front end up only for a
    // bounded time.
    const auto until = std::chrono::steady_clock::now() + writer_report::kHistoryAnswerTime + std::chrono::seconds(1);
    while (const std::optional<std::string> text = reader.next(until)) {
        const std::optional<writer_report::Line> line = writer_report::Parse(*text);
        if (!line) continue;
        if (line->kind == writer_report::Line::Kind::Recorded) break;
        if (line->kind == writer_report::Line::Kind::HistoryProblem) historyProblem(*line);
    }
    return *outcome;
}
