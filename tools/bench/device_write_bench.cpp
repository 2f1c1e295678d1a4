// device-write-bench: how much the device write as the programs run it costs over the bare
// transport. Writes a 64 MiB update into a quarn-sim the way the window and quarn-update do
// (handed to the writer process, which writes it through UpdateWorker's transfer and the
// simulator's bus, reporting back over its pipe, and records it in the history), timed from
// the hand-over to the outcome; the writer is started beforehand, as the programs do when
// the download begins; then the same transfers (20 bytes, then 2048-byte
// blocks) with a plain send-and-await-answer loop on the same kind of connection, in this process. Prints both rates.
//
// Usage: device-write-bench [path of quarn-sim]
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/update_buffer.h"
#include "device/device_bus_sim.h"
#include "device/sim_protocol.h"
#include "download/sha256_openssl.h"
#include "linux/writer_process_linux.h"
#include "sim_transfer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kUpdateSize = 64u * 1024 * 1024;
constexpr int kRounds = 3;

std::string FindSimulator(int argc, char** argv)
{
    if (argc > 1) return argv[1];
    std::error_code ec;
    const auto beside =
        std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "quarn-sim" / "quarn-sim";
    if (!ec && std::filesystem::exists(beside)) return beside;
    return QUARN_SIM_PATH;
}

// Starts the simulator and waits for its "present" line; the interface path, or empty.
std::string StartSimulator(const std::string& program, const std::string& dir, pid_t& pid)
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::vector<std::string> args = {program, "--dir", dir, "--id", "bench"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string line;
    if (spawned == 0) {
        char c;
        pollfd entry{fds[0], POLLIN, 0};
        while (poll(&entry, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    } else {
        pid = -1;
    }
    close(fds[0]);
    const std::string prefix = "present ";
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

std::vector<std::uint8_t> MakeUpdate()
{
    std::vector<std::uint8_t> update(kUpdateSize);
    for (std::uint32_t i = 0; i < kUpdateSize; ++i) update[i] = static_cast<std::uint8_t>(i * 31 + (i >> 11));
    return update;
}

// Bytes that reach the device for one update: 20, then the body.
double TransferredMiB()
{
    return (20.0 + (kUpdateSize - 1024)) / (1024.0 * 1024.0);
}

double ThroughWriter(const std::string& dir, const std::vector<std::uint8_t>& update)
{
    // As in the programs: the writer is started when the download begins; the update then
    // arrives (here: is copied in) in the memory file the writer is handed.
    UpdaterSettings settings;
    settings.simulatorDir = dir;
    WriterProcessWrite write(settings, QUARN_WRITER_PATH);
    write.prepare();
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(static_cast<std::uint32_t>(update.size()), UpdateBlock::Memory::Shared);
    std::memcpy(block->data(), update.data(), update.size());
    UpdateBuffer held(std::move(block));
    // With the digest a download takes for its checks: the writer records it and does not hash.
    held.setSha256(OpenSslSha256().digest(held.data(), held.size()));
    bench::OutcomeNotifier notifier;
    const auto started = Clock::now();
    write.run(notifier, std::move(held), {});
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (notifier.result != 0) {
        std::fprintf(stderr, "the writer's run failed with result %u\n", notifier.result);
        return 0;
    }
    return TransferredMiB() / seconds;
}

double ThroughPlainSocket(const std::string& interfacePath, const std::vector<std::uint8_t>& update)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, interfacePath.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        !bench::SendAndAwait(fd, sim_protocol::kOpen, reinterpret_cast<const std::uint8_t*>(sim_protocol::kPipeName.data()),
                             sim_protocol::kPipeName.size())) {
        std::fprintf(stderr, "the plain writer could not open the pipe\n");
        if (fd >= 0) close(fd);
        return 0;
    }
    const auto started = Clock::now();
    bool ok = bench::SendAndAwait(fd, sim_protocol::kWrite, update.data(), 20);
    for (std::uint32_t at = 1024; ok && at < kUpdateSize; at += 2048) {
        ok =
            bench::SendAndAwait(fd, sim_protocol::kWrite, update.data() + at, std::min<std::uint32_t>(2048, kUpdateSize - at));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    close(fd);
    if (!ok) {
        std::fprintf(stderr, "the plain writer's transfer was refused\n");
        return 0;
    }
    return TransferredMiB() / seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string simulator = FindSimulator(argc, argv);
    char dirName[] = "/tmp/qbench-XXXXXX";
    if (mkdtemp(dirName) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = dirName;
    // The writer records each run in the update history: the benchmark's runs go into its own.
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);

    pid_t pid = -1;
    const std::string interfacePath = StartSimulator(simulator, dir, pid);
    if (interfacePath.empty()) {
        std::fprintf(stderr, "%s did not become present\n", simulator.c_str());
        if (pid > 0) kill(pid, SIGTERM), waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(dir);
        return 1;
    }

    const std::vector<std::uint8_t> update = MakeUpdate();
    std::printf("update: %u bytes; %.1f MiB reach the device per run in %u writes\n", kUpdateSize, TransferredMiB(),
                1 + (kUpdateSize - 1024 + 2047) / 2048);
    double bestWorker = 0;
    double bestPlain = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const double worker = ThroughWriter(dir, update);
        const double plain = ThroughPlainSocket(interfacePath, update);
        std::printf("round %d: worker %.1f MiB/s, plain %.1f MiB/s\n", round, worker, plain);
        bestWorker = std::max(bestWorker, worker);
        bestPlain = std::max(bestPlain, plain);
    }
    std::printf("best: writer process + SimDeviceBus %.1f MiB/s, plain writer %.1f MiB/s, ratio %.2f\n", bestWorker,
                bestPlain, bestPlain > 0 ? bestWorker / bestPlain : 0.0);

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::filesystem::remove_all(dir);
    return bestWorker > 0 && bestPlain > 0 ? 0 : 1;
}
