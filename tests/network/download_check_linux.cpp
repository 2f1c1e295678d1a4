// Runs one download through the updater's download worker and its libcurl layer, and
// prints what the window would have been told, one JSON object a line, exactly as the
// Windows build's download_check does, so that one table of cases can judge both:
//   {"event": "begin"} / {"event": "progress", "value": N} / {"event": "complete", "value": N}
//   {"event": "message", "text": "..."}
//   {"event": "end", "buffer_size": N, "buffer_sha256": "hex", "elapsed_ms": N}
//
//   download_check --server SETTING [--ca-file PEM] [--stall-seconds N]
// Proxies come from the environment (http_proxy, https_proxy, no_proxy), as in the product.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "download/download_curl.h"
#include "download/download_worker.h"
#include "download/sha256_openssl.h"
#include "download/sha512_openssl.h"
#include "download_report.h"

int main(int argc, char** argv)
{
    UpdateHolder updateSink;
    std::string server;
    CurlHttpLayer::Options options;
    options.stallTime = std::chrono::seconds(10);
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--server")
            server = argv[i + 1];
        else if (name == "--ca-file")
            options.caFile = argv[i + 1];
        else if (name == "--stall-seconds")
            options.stallTime = std::chrono::seconds(std::atol(argv[i + 1]));
        else
            return 2;
    }
    if (server.empty()) return 2;

    const auto started = std::chrono::steady_clock::now();
    PrintingNotifier notifier;
    OpenSslSha256 sha256;
    {
        CurlHttpLayer http(options);
        const OpenSslSha512 sha512;
        DownloadWorker(http, server, notifier, updateSink, sha256, {&sha512, std::nullopt});
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const std::string digest = updateSink.update().data() != nullptr
                                   ? Hex(sha256.digest(updateSink.update().data(), updateSink.update().size()))
                                   : "";
    std::printf("{\"event\": \"end\", \"buffer_size\": %u, \"buffer_sha256\": \"%s\", \"elapsed_ms\": %lld}\n",
                updateSink.update().size(), digest.c_str(), static_cast<long long>(elapsed));
    updateSink.handOver().release();
    return 0;
}
