// Runs one download through the updater's download worker and its WinINet layer, and
// prints what the window would have been told, one JSON object a line:
//   {"event": "begin"} / {"event": "progress", "value": N} / {"event": "complete", "value": N}
//   {"event": "message", "text": "..."}
//   {"event": "end", "buffer_size": N, "buffer_sha256": "hex", "elapsed_ms": N}
//
//   download_check --server HOST:PORT [--abort-after-ms N]
// --abort-after-ms aborts the download from another thread after N ms, as the window's
// closing does.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "core/update_buffer.h"
#include "download/download_wininet.h"
#include "download/download_worker.h"
#include "download/sha256_win32.h"
#include "download/sha512_win32.h"
#include "download_report.h"

int main(int argc, char** argv)
{
    std::string server;
    long abortAfterMs = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server")
            server = argv[i + 1];
        else if (name == "--abort-after-ms")
            abortAfterMs = std::atol(argv[i + 1]);
        else
            return 2;
    }
    if (server.empty()) return 2;

    WinInetAbort abort;
    std::thread aborter;
    if (abortAfterMs >= 0) {
        aborter = std::thread([&abort, abortAfterMs] {
            Sleep(static_cast<DWORD>(abortAfterMs));
            abort.abortAll();
        });
    }
    const auto started = std::chrono::steady_clock::now();
    PrintingNotifier notifier;
    Win32Sha256 sha256;
    {
        WinInetHttpLayer http(&abort);
        const Win32Sha512 sha512;
        DownloadWorker(http, server, notifier, sha256, {&sha512, std::nullopt});
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (aborter.joinable()) aborter.join();

    const std::string digest =
        UpdateBuffer.data != nullptr ? Hex(sha256.digest(UpdateBuffer.data, UpdateBuffer.size)) : "";
    std::printf("{\"event\": \"end\", \"buffer_size\": %u, \"buffer_sha256\": \"%s\", \"elapsed_ms\": %lld}\n",
                UpdateBuffer.size, digest.c_str(), static_cast<long long>(elapsed));
    ReleaseUpdateBuffer();
    return 0;
}
