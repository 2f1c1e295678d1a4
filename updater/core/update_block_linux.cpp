#include <sys/mman.h>

#include <cstdlib>

#include "core/update_buffer.h"

namespace {

// Large blocks are aligned to the size of a huge page and asked to be backed by huge
// pages: the download writes every byte of a fresh block once, and with 4 KiB pages the
// faults of a large update cost more time than receiving it.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

}  // namespace

std::uint8_t* AllocateUpdateBlock(std::uint32_t size)
{
    if (size < kHugePage) return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    const std::size_t rounded = (std::size_t{size} + kHugePage - 1) / kHugePage * kHugePage;
    void* block = nullptr;
    if (posix_memalign(&block, kHugePage, rounded) != 0) return nullptr;
    madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it works as before
    return static_cast<std::uint8_t*>(block);
}

void FreeUpdateBlock(std::uint8_t* block)
{
    std::free(block);
}
