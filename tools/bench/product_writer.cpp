// product-writer: the device write as the window and quarn-update run it, for the peer
// comparison with minimal-writer. The file is read into a sealed memory file and hashed, as
// an update read or downloaded is, before the clock starts; the writer process is started
// ahead, as when a download begins. Timed: from the hand-over to the writer's last word
// (its outcome and its record in the history), through quarn-writer, its simulator bus
// and the same quarn-sim.
//
// Usage: product-writer SIMULATOR_FOLDER FILE
// Prints: "product-writer: SECONDS s".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/update_buffer.h"
#include "download/sha256_openssl.h"
#include "linux/writer_process_linux.h"
#include "sim_transfer.h"

namespace {

// The file in a sealed memory file with its digest, as the read of quarn-update --file
// leaves it; nothing held when it cannot be read whole.
UpdateBuffer ReadUpdate(const char* path)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file < 0 || fstat(file, &info) != 0 || info.st_size <= 0 || info.st_size > UINT32_MAX) return {};
    const auto size = static_cast<std::uint32_t>(info.st_size);
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(size, UpdateBlock::Memory::Shared);
    std::uint32_t got = 0;
    while (block != nullptr && got < size) {
        const ssize_t n = read(file, block->data() + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::uint32_t>(n);
    }
    close(file);
    if (got != size) return {};
    UpdateBuffer update(std::move(block));
    if (update.held()) update.setSha256(OpenSslSha256().digest(update.data(), update.size()));
    return update;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: product-writer SIMULATOR_FOLDER FILE\n", stderr);
        return 64;
    }
    UpdateBuffer update = ReadUpdate(argv[2]);
    if (!update.held()) {
        std::fprintf(stderr, "product-writer: %s could not be read into a sealed memory file\n", argv[2]);
        return 1;
    }
    UpdaterSettings settings;
    // The writer works from "/": the folder is named whole.
    settings.simulatorDir = std::filesystem::absolute(argv[1]).string();
    WriterProcessWrite write(settings, QUARN_WRITER_PATH);
    write.prepare();
    // A download takes far longer than the writer's start: the writer waits for its update.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    bench::OutcomeNotifier notifier;
    const auto started = std::chrono::steady_clock::now();
    write.run(notifier, std::move(update), {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (notifier.result != 0) {
        std::fprintf(stderr, "product-writer: the write ended with result %u\n", notifier.result);
        return 1;
    }
    std::printf("product-writer: %.4f s\n", seconds);
    return 0;
}
