// Measures the whole download path (DownloadWorker through the libcurl layer) against the
// curl and wget programs fetching the same update from the same local server: wall time
// and processor time of each, and the peak memory of the download.
//
//   download-bench [MiB]      (default 256)
//   QUARN_BENCH_PROXY=http://127.0.0.1:PORT download-bench ...   all three through a proxy

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "download/download_curl.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "update_payload.h"
#include "update_server_process.h"

extern char** environ;

namespace {

// Where the download puts the update.
UpdateHolder updateSink;

constexpr int kRounds = 5;

class CountingNotifier : public Notifier {
public:
    bool send(Notification notification, std::uint32_t value) override
    {
        if (notification == Notification::DownloadProgress) ++progress;
        if (notification == Notification::DownloadComplete) completed = value;
        return true;
    }
    void showMessage(const texts::Message& text) override
    {
        std::fprintf(stderr, "message: %s\n", text.english().c_str());
    }
    int progress = 0;
    std::uint32_t completed = 0;
};

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct ProgramRun {
    double seconds = -1;  // wall time; negative when the program failed
    double cpuSeconds = 0;
    double systemSeconds = 0;
};

// Runs a download program to /dev/null and returns its wall and processor time.
ProgramRun TimeProgram(std::vector<std::string> words)
{
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto took = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return {Seconds(took),
            usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
            usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6};
}

// Time to fault in a fresh update block of `size` bytes, one write per 4 KiB: a floor under any
// download into memory, whatever the network does.
double CpuSeconds(bool system = false);

double TimeFirstTouch(std::uint64_t size, double& cpuSeconds)
{
    const double cpuBefore = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<UpdateBlock> fresh = UpdateBlock::Allocate(static_cast<std::uint32_t>(size));
    std::uint8_t* const block = fresh->data();
    for (std::uint64_t i = 0; i < size; i += 4096) block[i] = static_cast<std::uint8_t>(i);
    const double took = Seconds(std::chrono::steady_clock::now() - start);
    cpuSeconds = CpuSeconds() - cpuBefore;
    volatile std::uint8_t keep = block[size / 2];
    (void)keep;
    return took;
}

double CpuSeconds(bool system)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double systemSeconds = usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    return system ? systemSeconds : usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + systemSeconds;
}

// The median of each figure on its own, over rounds that all succeeded.
ProgramRun Median(std::vector<ProgramRun> runs)
{
    auto middle = [&runs](double ProgramRun::*figure) {
        std::vector<double> values;
        for (const auto& run : runs) values.push_back(run.*figure);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {middle(&ProgramRun::seconds), middle(&ProgramRun::cpuSeconds), middle(&ProgramRun::systemSeconds)};
}

// Whether the worker's download ended complete, with every byte the server generated.
bool HoldsTheUpdate(const CountingNotifier& notifier, std::uint64_t size)
{
    if (notifier.completed != 1 || updateSink.update().size() != size) {
        std::fprintf(stderr, "the download failed\n");
        return false;
    }
    for (std::uint64_t i = 0; i < size; ++i) {
        if (updateSink.update().data()[i] != GeneratedUpdateByte(i)) {
            std::fprintf(stderr, "byte %llu differs\n", static_cast<unsigned long long>(i));
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const long mib = argc > 1 ? std::atol(argv[1]) : 256;
    const std::uint64_t size = static_cast<std::uint64_t>(mib) << 20;
    // QUARN_BENCH_PROXY (http://host:port) sends every download through that proxy.
    const char* proxy = std::getenv("QUARN_BENCH_PROXY");
    if (proxy != nullptr && *proxy != '\0') {
        setenv("http_proxy", proxy, 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
    } else {
        setenv("no_proxy", "*", 1);
    }
    UpdateServerProcess server(QUARN_PYTHON, QUARN_UPDATE_SERVER_SCRIPT, {"--size", std::to_string(size)});
    const std::string url = "http://" + server.server() + "/device/update?version=2.0";

    const long baselineKiB = PeakResidentKiB();
    // One round of the three downloads warms up what every later round finds ready (the
    // server's page cache, the loopback path, memory the machine has handed out before);
    // the figures are the medians of the rounds after it, taken in turn so that a noisy
    // moment of the shared machine falls on all three alike.
    std::vector<ProgramRun> ours, curls, wgets;
    ProgramRun coldWorker, coldCurl;
    int progress = 0;
    for (int round = 0; round <= kRounds; ++round) {
        CountingNotifier notifier;
        CurlHttpLayer http;
        const double cpuBefore = CpuSeconds();
        const double systemBefore = CpuSeconds(true);
        const auto start = std::chrono::steady_clock::now();
        DownloadWorker(http, server.server(), notifier, updateSink, OpenSslSha256{});
        const ProgramRun worker{Seconds(std::chrono::steady_clock::now() - start), CpuSeconds() - cpuBefore,
                                CpuSeconds(true) - systemBefore};
        if (!HoldsTheUpdate(notifier, size)) return 1;
        updateSink.handOver().release();
        progress = notifier.progress;

        const ProgramRun curl = TimeProgram({"curl", "-s", "-S", "-o", "/dev/null", url});
        if (curl.seconds < 0) {
            std::fprintf(stderr, "curl failed\n");
            return 1;
        }
        const ProgramRun wget = TimeProgram({"wget", "-q", "-O", "/dev/null", url});
        if (round == 0) {
            coldWorker = worker;
            coldCurl = curl;
            continue;
        }
        ours.push_back(worker);
        curls.push_back(curl);
        if (wget.seconds > 0) wgets.push_back(wget);
    }
    const long peakKiB = PeakResidentKiB();
    const ProgramRun worker = Median(ours);
    const ProgramRun curl = Median(curls);
    const ProgramRun wget = wgets.size() == ours.size() ? Median(wgets) : ProgramRun{};
    const double workerSeconds = worker.seconds;
    double touchCpu = 0;
    const double touchSeconds = TimeFirstTouch(size, touchCpu);

    const double mb = static_cast<double>(size) / (1 << 20);
    std::printf("update:                   %ld MiB, %d progress notifications%s%s; medians of %d rounds\n", mib,
                progress, proxy != nullptr ? ", through " : "", proxy != nullptr ? proxy : "", kRounds);
    std::printf("DownloadWorker + libcurl: %.3f s, %.1f MiB/s (%.3f s of CPU, %.3f s of it in the system)\n",
                workerSeconds, mb / workerSeconds, worker.cpuSeconds, worker.systemSeconds);
    std::printf("  of which, at least:     %.3f s to fault in a fresh block of that size (%.3f s of CPU)\n",
                touchSeconds, touchCpu);
    std::printf("curl -o /dev/null:        %.3f s, %.1f MiB/s (%.3f s of CPU, %.3f s of it in the system)\n",
                curl.seconds, mb / curl.seconds, curl.cpuSeconds, curl.systemSeconds);
    if (wget.seconds > 0)
        std::printf("wget -O /dev/null:        %.3f s, %.1f MiB/s (%.3f s of CPU, %.3f s of it in the system)\n",
                    wget.seconds, mb / wget.seconds, wget.cpuSeconds, wget.systemSeconds);
    else
        std::printf("wget -O /dev/null:        not run (no wget, or it failed)\n");
    std::printf("worker / curl throughput: %.2f\n", curl.seconds / workerSeconds);
    std::printf("worker / curl CPU time:   %.2f\n", worker.cpuSeconds / curl.cpuSeconds);
    std::printf("first round, not counted: %.2f of curl's throughput, %.2f of its CPU time "
                "(%.3f s of CPU, %.3f s of it in the system)\n",
                coldCurl.seconds / coldWorker.seconds, coldWorker.cpuSeconds / coldCurl.cpuSeconds,
                coldWorker.cpuSeconds, coldWorker.systemSeconds);
    std::printf("peak resident memory:     %.1f MiB (%.1f MiB before the download)\n", peakKiB / 1024.0,
                baselineKiB / 1024.0);
    return 0;
}
