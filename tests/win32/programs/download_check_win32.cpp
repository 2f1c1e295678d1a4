// Runs one download through the updater's download worker and its WinINet layer, and
// prints what the window would have been told, one JSON object a line:
//   {"event": "begin"} / {"event": "progress", "value": N} / {"event": "complete", "value": N}
//   {"event": "message", "text": "..."}
//   {"event": "end", "buffer_size": N, "buffer_sha256": "hex", "elapsed_ms": N}
//
//   download_check --server HOST:PORT [--abort-after-ms N] [--update-key BASE64] [--stall-seconds N]
// --abort-after-ms aborts the download from another thread after N ms, as the window's
// closing does. --update-key sets the maker's key: the download then counts only when its
// X-Quarn-Signature verifies with CNG; the end event's "signature" is the text that did.
// --stall-seconds is the download's stall time (30 s when not given), as the window's
// StallSeconds setting gives it.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "download/download_wininet.h"
#include "download/download_worker.h"
#include "download/sha256_win32.h"
#include "download/sha512_win32.h"
#include "download/signature_check_win32.h"
#include "download/update_key.h"
#include "download_report.h"

int main(int argc, char** argv)
{
    UpdateHolder updateSink;
    std::string server;
    long abortAfterMs = -1;
    long stallSeconds = kDefaultStallSeconds;
    std::optional<UpdateKey> key;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server")
            server = argv[i + 1];
        else if (name == "--abort-after-ms")
            abortAfterMs = std::atol(argv[i + 1]);
        else if (name == "--stall-seconds")
            stallSeconds = std::atol(argv[i + 1]);
        else if (name == "--update-key" && (key = ParseUpdateKey(argv[i + 1])))
            continue;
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
    std::optional<CngSignatureCheck> check;
    if (key) check.emplace(*key);
    MakerSignature signature{check ? &*check : nullptr, {}};
    {
        WinInetHttpLayer http(&abort, nullptr, std::chrono::seconds(stallSeconds));
        const Win32Sha512 sha512;
        DownloadWorker(http, server, notifier, updateSink, sha256,
                       {&sha512, std::nullopt, check ? &signature : nullptr});
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    if (aborter.joinable()) aborter.join();

    const std::string digest = updateSink.update().data() != nullptr
                                   ? Hex(sha256.digest(updateSink.update().data(), updateSink.update().size()))
                                   : "";
    std::printf("{\"event\": \"end\", \"buffer_size\": %u, \"buffer_sha256\": \"%s\", \"elapsed_ms\": %lld, "
                "\"signature\": \"%s\"}\n",
                updateSink.update().size(), digest.c_str(), static_cast<long long>(elapsed),
                signature.verifiedText.c_str());
    updateSink.handOver().release();
    return 0;
}
