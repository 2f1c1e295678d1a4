// minimal-writer: the least a program must do to write an update into a quarn-sim, the peer
// the writer process is measured against. It connects to the simulated Quarn as the
// simulator's bus does (a SOCK_SEQPACKET connection, the pipe opened by name), then sends
// the same byte stream in the same transfers as the product (the first 20 bytes of the
// header block, then the body from offset 1024 in 2048-byte blocks), each awaiting its
// answer; nothing else. The file is read into memory before the clock starts.
//
// Usage: minimal-writer SOCKET FILE
// Prints: "minimal-writer: SECONDS s" (the time from the connection to the last answer).
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/device_write_layout.h"
#include "device/sim_protocol.h"
#include "sim_transfer.h"

namespace {

bool ReadWhole(const char* path, std::vector<std::uint8_t>& bytes)
{
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (file < 0 || fstat(file, &info) != 0) return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(file, bytes.data() + got, bytes.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    close(file);
    return got == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace device_write_layout;
    std::vector<std::uint8_t> update;
    if (argc != 3 || !ReadWhole(argv[2], update) || update.size() < kHeaderBlockSize) {
        std::fprintf(stderr, "usage: minimal-writer SOCKET FILE (a file of at least %u bytes)\n", kHeaderBlockSize);
        return 64;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);

    const auto started = std::chrono::steady_clock::now();
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    const auto* pipeName = reinterpret_cast<const std::uint8_t*>(sim_protocol::kPipeName.data());
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
              bench::SendAndAwait(fd, sim_protocol::kOpen, pipeName, sim_protocol::kPipeName.size()) &&
              bench::SendAndAwait(fd, sim_protocol::kWrite, update.data(), kFirstWriteLength);
    for (std::size_t at = kHeaderBlockSize; ok && at < update.size(); at += kBodyBlockSize)
        ok = bench::SendAndAwait(fd, sim_protocol::kWrite, update.data() + at,
                          std::min<std::size_t>(kBodyBlockSize, update.size() - at));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (fd >= 0) close(fd);
    if (!ok) {
        std::fprintf(stderr, "minimal-writer: the simulated Quarn at %s did not take the update\n", argv[1]);
        return 1;
    }
    std::printf("minimal-writer: %.4f s\n", seconds);
    return 0;
}
