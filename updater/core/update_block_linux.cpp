#include "core/update_block_linux.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/update_buffer.h"

namespace {

// The blocks alive, with the memory file behind each. There are never more than a few
// (the update held, and one being downloaded or read).
struct LiveBlock {
    std::uint8_t* address;
    std::size_t mappedSize;
    int descriptor;
};

std::mutex& BlocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<LiveBlock>& Blocks()
{
    static std::vector<LiveBlock> blocks;
    return blocks;
}

}  // namespace

std::uint8_t* AllocateUpdateBlock(std::uint32_t size)
{
    // Sealing is allowed so that the block can be made unchangeable before another process
    // reads it. The pages are populated in one go at mapping: the download then writes every
    // byte without a page fault, which costs as little as the huge pages of a private block.
    const int descriptor = memfd_create("quarn-update", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (descriptor < 0) return nullptr;
    const std::size_t mappedSize = size == 0 ? 1 : size;
    if (ftruncate(descriptor, static_cast<off_t>(mappedSize)) != 0) {
        close(descriptor);
        return nullptr;
    }
    void* mapped = mmap(nullptr, mappedSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, descriptor, 0);
    if (mapped == MAP_FAILED) {
        close(descriptor);
        return nullptr;
    }
    auto* block = static_cast<std::uint8_t*>(mapped);
    std::lock_guard lock(BlocksMutex());
    Blocks().push_back({block, mappedSize, descriptor});
    return block;
}

void FreeUpdateBlock(std::uint8_t* block)
{
    if (block == nullptr) return;
    LiveBlock freed{};
    {
        std::lock_guard lock(BlocksMutex());
        auto& blocks = Blocks();
        const auto found =
            std::find_if(blocks.begin(), blocks.end(), [block](const LiveBlock& live) { return live.address == block; });
        if (found == blocks.end()) return;
        freed = *found;
        blocks.erase(found);
    }
    munmap(freed.address, freed.mappedSize);
    close(freed.descriptor);
}

int UpdateBlockDescriptor(const std::uint8_t* block)
{
    std::lock_guard lock(BlocksMutex());
    for (const LiveBlock& live : Blocks())
        if (live.address == block) return live.descriptor;
    return -1;
}
