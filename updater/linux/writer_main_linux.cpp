// quarn-writer: writes one update into a Quarn, in a process of its own that no front end's
// end can reach. A front end (the window, quarn-update) starts it when an update begins,
// and once the update is there hands it over whole, as the sealed memory file the download
// filled; the writer reports progress and outcome back over a socket, and if its front end
// goes away it finishes the write alone, records the outcome in the update history and
// exits.
//
//   descriptor 3: the hand-over socket: one message with the sealed memory file holding the
//                 update (and logind's sleep inhibitor, held until the writer ends), and
//                 the arguments known only then (--size N --in memory-file [--sha256 HEX]
//                 [--device ID]: without an id, the first Quarn found is written; the
//                 digest, the front end's, is what the history records); closed with no
//                 message: nothing to write
//   descriptor 4: the report socket, whose other end only the front end holds
//                 (app/writer_report.h)
//   quarn-writer --source server|file --from TEXT --write-stall-seconds S
//                [--signature checked|none] [--simulator-dir FOLDER | --usb-ids IDS]
//
// Not meant to be run by hand: it is started in a session of its own, with every signal
// that could end it blocked.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/writer_report.h"
#include "core/hex_text.h"
#include "core/texts.h"
#include "device/locator.h"
#include "device/update_worker.h"
#include "download/sha256_openssl.h"
#include "linux/device_bus_choice_linux.h"
#include "linux/update_history_linux.h"
#include "linux/writer_process_linux.h"

namespace {

// Every signal whose default action ends a process is blocked for the writer's whole
// life: SIGKILL alone (and pulling the Quarn) can end a write early. The faults a program
// raises on itself stay deliverable, as blocking them is undefined.
void BlockEverySignal()
{
    sigset_t all;
    sigfillset(&all);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&all, fault);
    sigprocmask(SIG_BLOCK, &all, nullptr);
    // A front end that went away closes the report pipe: writing to it must fail with
    // EPIPE, not raise a signal that, blocked, would stay pending for nothing.
    signal(SIGPIPE, SIG_IGN);
}

struct WriterOptions {
    std::uint64_t size = 0;
    bool inMemoryFile = false;
    std::string sha256;  // as the history keeps it; empty when the front end did not say
    std::string device;
    std::string source;
    std::string from;
    std::string signature = kHistorySignatureNone;
    UpdaterSettings settings;
};

bool ParseNumber(std::string_view text, std::uint64_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ParseOptions(const std::vector<std::string_view>& arguments, WriterOptions& options)
{
    if (arguments.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string_view name = arguments[i];
        const std::string value(arguments[i + 1]);
        std::uint64_t number = 0;
        if (name == "--size") {
            if (!ParseNumber(value, options.size)) return false;
        } else if (name == "--in" && value == "memory-file") {
            options.inMemoryFile = true;
        } else if (name == "--sha256" && IsLowerHexSha256(value)) {
            options.sha256 = value;
        } else if (name == "--device") {
            options.device = value;
        } else if (name == "--source") {
            options.source = value;
        } else if (name == "--from") {
            options.from = value;
        } else if (name == "--signature" && (value == std::string_view(kHistorySignatureChecked) ||
                                             value == std::string_view(kHistorySignatureNone))) {
            options.signature = value;
        } else if (name == "--write-stall-seconds" && ParseNumber(value, number) && number > 0) {
            options.settings.writeStallSeconds = static_cast<unsigned>(number);
        } else if (name == "--simulator-dir") {
            options.settings.simulatorDir = value;
        } else if (name == "--usb-ids") {
            options.settings.usbIds = value;
        } else {
            return false;
        }
    }
    return true;
}

// What the front end hands over: the memory file that holds the update, the inhibitor it
// holds (kept open until this process ends), and the arguments known only then. Nothing
// when the front end closed the socket without an update (its download failed, or it went
// away).
struct HandedOver {
    int update = -1;
    std::vector<std::string> arguments;
};

// The update in a memory file that the front end handed over: mapped for reading, and
// only when it is sealed against every change and holds `size` bytes, so that no one can
// change the bytes while they are written.
class MappedUpdate {
public:
    MappedUpdate(int file, std::uint32_t size)
    {
        constexpr int kSealed = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;
        const int seals = fcntl(file, F_GET_SEALS);
        struct stat info {};
        if (seals < 0 || (seals & kSealed) != kSealed || fstat(file, &info) != 0 ||
            static_cast<std::uint64_t>(info.st_size) < size)
            return;
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
        if (mapped == MAP_FAILED) return;
        m_data = static_cast<const std::uint8_t*>(mapped);
        m_size = size;
    }
    ~MappedUpdate()
    {
        if (m_data != nullptr) munmap(const_cast<std::uint8_t*>(m_data), m_size);
    }
    MappedUpdate(const MappedUpdate&) = delete;
    MappedUpdate& operator=(const MappedUpdate&) = delete;

    const std::uint8_t* data() const { return m_data; }

private:
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_size = 0;
};

std::optional<HandedOver> ReceiveHandOver(int socket)
{
    char payload[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))] = {};
    iovec part{payload, sizeof payload};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t received;
    while ((received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {}
    if (received <= 0) return std::nullopt;
    HandedOver handedOver;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        int fds[2] = {-1, -1};
        std::memcpy(fds, CMSG_DATA(c), std::min(sizeof fds, c->cmsg_len - CMSG_LEN(0)));
        handedOver.update = fds[0];
        // fds[1], the inhibitor, stays open for as long as this process lives.
    }
    std::string_view rest(payload, static_cast<std::size_t>(received));
    while (!rest.empty()) {
        const std::size_t end = rest.find('\0');
        handedOver.arguments.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return handedOver;
}

// The report socket to the front end. Written without blocking: the front end reads every
// line at once, and a front end that is stopped or gone must never hold the write up (a
// whole write's lines fit many times into a socket's buffer).
class Report : public Notifier {
public:
    explicit Report(int fd) : m_fd(fd) { fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL) | O_NONBLOCK); }

    bool send(Notification notification, std::uint32_t value) override
    {
        if (notification == Notification::UpdateProgress) say(writer_report::Progress(value));
        return true;  // the device is written to the end whoever listens
    }
    void showMessage(const texts::Message&) override {}

    void say(const std::string& line)
    {
        if (m_gone) return;
        if (::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) < 0 && errno == EPIPE) m_gone = true;
    }

    // Whether the front end still reads: its end of the socket is not closed.
    bool frontEndPresent()
    {
        if (m_gone) return false;
        pollfd entry{m_fd, POLLOUT, 0};
        m_gone = poll(&entry, 1, 0) == 1 && (entry.revents & (POLLERR | POLLHUP)) != 0;
        return !m_gone;
    }

private:
    int m_fd;
    bool m_gone = false;
};

std::string UtcNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// What pairs this write's begun record with the record of how it ended: random, so that
// no two writes share it.
std::string NewRun()
{
    std::array<std::uint8_t, kHistoryRunDigits / 2> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return LowerHex(bytes);
}

// Records in the update history, giving it a bounded time, and tells the front end (or,
// without one, standard error) when it could not.
void Record(const HistoryEntry& entry, Report& report)
{
    const HistoryProblem problem = AppendToUpdateHistoryWithin(entry, writer_report::kHistoryAnswerTime);
    if (problem.path.empty()) return;
    report.say(writer_report::HistoryProblem(problem.path, problem.reason));
    if (!report.frontEndPresent())
        std::fprintf(stderr, "quarn-writer: the update history %s could not be written: %s\n", problem.path.c_str(),
                     problem.reason.c_str());
}

}  // namespace

int main(int argc, char** argv)
{
    BlockEverySignal();
    setsid();  // already the leader of its own session when a front end started it
    // Nothing the front end left open reaches the write, and no folder is held busy
    // (an unmount, a removed working folder) for the writer's life: standard input, output
    // and error, the hand-over socket and the report pipe are all it keeps.
    close_range(kWriterReportDescriptor + 1, ~0U, 0);
    if (chdir("/") != 0) return 1;

    WriterOptions options;
    Report report(kWriterReportDescriptor);
    const std::vector<std::string_view> started(argv + 1, argv + argc);
    if (!ParseOptions(started, options)) {
        std::fputs("quarn-writer: started by the Quarn updater's programs, not by hand\n", stderr);
        report.say(writer_report::Outcome(UpdateResult::WriterNotStarted));
        return 64;
    }
    const std::optional<HandedOver> handedOver = ReceiveHandOver(kWriterHandOverDescriptor);
    // No update came: nothing was written, nothing to record.
    if (!handedOver || handedOver->update < 0) return 0;
    if (!ParseOptions({handedOver->arguments.begin(), handedOver->arguments.end()}, options)) {
        report.say(writer_report::Outcome(UpdateResult::WriterNotStarted));
        return 64;
    }

    // The whole update in a file no one can change, or nothing: then the Quarn is not
    // touched and there is no write to record.
    if (options.size == 0 || options.size > UINT32_MAX || !options.inMemoryFile) {
        report.say(writer_report::Outcome(UpdateResult::WriterNotStarted));
        return 64;
    }
    const auto size = static_cast<std::uint32_t>(options.size);
    const MappedUpdate mapped(handedOver->update, size);
    close(handedOver->update);
    const std::uint8_t* const update = mapped.data();
    if (update == nullptr) return 1;

    UpdateResult result;
    // As the history names the Quarn: by its id, the same across replugs, and its serial.
    PresentQuarn written{DevicePath(options.device), {}, {}};
    HistoryEntry entry;
    entry.run = NewRun();
    entry.size = options.size;
    entry.source = options.source;
    entry.from = options.from;
    entry.signature = options.signature;
    {
        const std::unique_ptr<DeviceBus> bus = MakeDeviceBus(options.settings);
        // The Quarn named, or else the first found: written to the end, whatever else is
        // attached meanwhile.
        DevicePath quarn(options.device);
        const std::optional<PresentQuarn> found =
            quarn.empty() ? FindQuarn(*bus) : QuarnNamed(bus->presentQuarns(), options.device);
        if (found) {
            quarn = found->id;
            written = *found;
        }
        // Before the first byte goes to the Quarn: a writer killed in the middle of the write
        // still leaves a record of it, read as a write that failed.
        entry.time = UtcNow();
        entry.result = kHistoryBegun;
        entry.quarn = written.id.text();
        entry.serial = written.serial;
        Record(entry, report);
        result = TransferUpdate(*bus, report, quarn, update, size);
    }
    // The front end hears how the write ended first, however long the history takes.
    entry.frontEndPresent = report.frontEndPresent();
    report.say(writer_report::Outcome(result));
    // The front end's digest, taken in the download; only from a front end that did not
    // say is the update hashed here, once the write is over, so that it costs the write
    // nothing.
    entry.sha256 = options.sha256.empty() ? LowerHex(OpenSslSha256().digest(update, size)) : options.sha256;

    entry.time = UtcNow();
    entry.result = result == UpdateResult::Success ? "updated" : "failed";
    entry.text = std::string(texts::UpdateFailureText(result));
    Record(entry, report);
    report.say(writer_report::Recorded());
    return result == UpdateResult::Success ? 0 : 1;
}
