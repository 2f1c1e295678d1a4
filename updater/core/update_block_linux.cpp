#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "core/update_buffer.h"

namespace {

// Large blocks of the process's own memory are aligned to the size of a huge page and
// asked to be backed by huge pages: the download writes every byte of a fresh block once,
// and with 4 KiB pages the faults of a large update cost more time than receiving it.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// reach() makes room in steps of this much, so that a download of many small reads asks
// the kernel for memory rarely.
constexpr std::size_t kReachStep = kHugePage;

std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

std::size_t PageSize()
{
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Room for `size` bytes of the process's own memory: address space that nothing may touch
// yet, and so counts against no memory until reach() opens it. `mapped` is its length.
std::uint8_t* ReservePrivate(std::uint32_t size, std::size_t& mapped)
{
    const std::size_t length = RoundUp(std::max<std::size_t>(size, 1), PageSize());
    const bool huge = size >= kHugePage;
    const std::size_t span = huge ? RoundUp(length, kHugePage) : length;
    const std::size_t asked = huge ? span + kHugePage : span;
    void* area = mmap(nullptr, asked, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return nullptr;
    auto* start = static_cast<std::uint8_t*>(area);
    if (huge) {
        // Only the aligned part is kept.
        auto* aligned = reinterpret_cast<std::uint8_t*>(RoundUp(reinterpret_cast<std::uintptr_t>(start), kHugePage));
        if (aligned > start) munmap(start, static_cast<std::size_t>(aligned - start));
        std::uint8_t* const areaEnd = start + asked;
        if (areaEnd > aligned + span) munmap(aligned + span, static_cast<std::size_t>(areaEnd - (aligned + span)));
        start = aligned;
        madvise(start, span, MADV_HUGEPAGE);  // a hint: without huge pages it works as before
    }
    mapped = span;
    return start;
}

// A memory file's mapping is of at least one byte: an empty file cannot be mapped.
std::size_t MappedLength(std::uint32_t size)
{
    return size == 0 ? 1 : size;
}

std::uint64_t Limit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
    return limit.rlim_cur;
}

}  // namespace

std::unique_ptr<UpdateBlock> UpdateBlock::Reserve(std::uint32_t size, Memory memory)
{
    if (memory == Memory::Private) {
        std::size_t mapped = 0;
        std::uint8_t* data = ReservePrivate(size, mapped);
        if (data == nullptr) return nullptr;
        std::unique_ptr<UpdateBlock> block(new (std::nothrow) UpdateBlock(data, size, mapped, -1));
        if (block == nullptr) munmap(data, mapped);
        return block;
    }
    // A memory file takes memory only for the pages that are written (or that reach()
    // allocates), whatever its length.
    const int file = memfd_create("quarn-update", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0) return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(file, static_cast<off_t>(MappedLength(size))) == 0)
        mapped = mmap(nullptr, MappedLength(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (mapped == MAP_FAILED) {
        close(file);
        return nullptr;
    }
    std::unique_ptr<UpdateBlock> block(
        new (std::nothrow) UpdateBlock(static_cast<std::uint8_t*>(mapped), size, MappedLength(size), file));
    if (block == nullptr) {
        munmap(mapped, MappedLength(size));
        close(file);
    }
    return block;
}

std::unique_ptr<UpdateBlock> UpdateBlock::Allocate(std::uint32_t size, Memory memory)
{
    std::unique_ptr<UpdateBlock> block = Reserve(size, memory);
    if (block == nullptr || !block->reach(size)) return nullptr;
    return block;
}

std::uint64_t UpdateBlock::MostHeld()
{
    const auto pages = sysconf(_SC_PHYS_PAGES);
    const std::uint64_t memory = pages > 0 ? static_cast<std::uint64_t>(pages) * PageSize() : UINT64_MAX;
    return std::min({memory, Limit(RLIMIT_AS), Limit(RLIMIT_DATA)});
}

UpdateBlock::~UpdateBlock()
{
    munmap(m_data, m_mapped);
    if (m_memoryFile >= 0) close(m_memoryFile);
}

bool UpdateBlock::reach(std::uint32_t end)
{
    if (end > m_size) return false;
    if (end <= m_reached) return true;
    // Each step before the last ends on a step's boundary, so every step begins on a page's.
    const auto until = static_cast<std::uint32_t>(std::min<std::size_t>(RoundUp(end, kReachStep), m_size));
    const std::size_t from = m_reached;
    if (m_memoryFile < 0) {
        // Writable from now: the kernel counts these pages against the memory it can give.
        const std::size_t to = std::min(RoundUp(until, PageSize()), m_mapped);
        if (mprotect(m_data + from, to - from, PROT_READ | PROT_WRITE) != 0) return false;
    } else if (fallocate(m_memoryFile, 0, static_cast<off_t>(from), static_cast<off_t>(until - from)) != 0) {
        // Without its pages a write into the file would end the process at the fault.
        return false;
    } else {
        // The file's pages are there; mapping the step's pages in one call costs less than
        // a fault for each 4 KiB page as the download writes them. Only a hint: a kernel
        // without it (before 5.14) faults them in as before.
        madvise(m_data + from, std::min(RoundUp(until, PageSize()), m_mapped) - from, MADV_POPULATE_WRITE);
    }
    m_reached = until;
    return true;
}

bool UpdateBlock::seal()
{
    if (m_memoryFile < 0) return mprotect(m_data, m_mapped, PROT_READ) == 0;
    // A memory file can be sealed against writes only once no shared mapping that could
    // write it is left: the bytes are mapped again, privately and for reading (which never
    // copies a page that is not written), first. A seal that does not take hold (another
    // process mapped the file for writing through /proc) leaves the bytes untrusted.
    void* readOnly = mmap(nullptr, m_mapped, PROT_READ, MAP_PRIVATE, m_memoryFile, 0);
    if (readOnly == MAP_FAILED) return false;
    munmap(m_data, m_mapped);
    m_data = static_cast<std::uint8_t*>(readOnly);
    constexpr int kSeals = F_SEAL_SEAL | F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK;
    return fcntl(m_memoryFile, F_ADD_SEALS, kSeals) == 0 && (fcntl(m_memoryFile, F_GET_SEALS) & kSeals) == kSeals;
}
