#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "core/update_buffer.h"

namespace {

// Large blocks of the process's own memory are aligned to the size of a huge page and
// asked to be backed by huge pages: the download writes every byte of a fresh block once,
// and with 4 KiB pages the faults of a large update cost more time than receiving it.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;

std::uint8_t* AllocatePrivate(std::uint32_t size)
{
    if (size < kHugePage) return static_cast<std::uint8_t*>(std::malloc(size == 0 ? 1 : size));
    const std::size_t rounded = (std::size_t{size} + kHugePage - 1) / kHugePage * kHugePage;
    void* block = nullptr;
    if (posix_memalign(&block, kHugePage, rounded) != 0) return nullptr;
    madvise(block, rounded, MADV_HUGEPAGE);  // a hint: without huge pages it works as before
    return static_cast<std::uint8_t*>(block);
}

// A mapping of at least one byte: an empty file cannot be mapped.
std::size_t MappedLength(std::uint32_t size)
{
    return size == 0 ? 1 : size;
}

}  // namespace

std::unique_ptr<UpdateBlock> UpdateBlock::Allocate(std::uint32_t size, Memory memory)
{
    if (memory == Memory::Private) {
        std::uint8_t* data = AllocatePrivate(size);
        if (data == nullptr) return nullptr;
        return std::unique_ptr<UpdateBlock>(new (std::nothrow) UpdateBlock(data, size, -1));
    }
    const int file = memfd_create("quarn-update", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (file < 0) return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(file, MappedLength(size)) == 0)
        mapped = mmap(nullptr, MappedLength(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (mapped == MAP_FAILED) {
        close(file);
        return nullptr;
    }
    return std::unique_ptr<UpdateBlock>(new (std::nothrow) UpdateBlock(static_cast<std::uint8_t*>(mapped), size, file));
}

UpdateBlock::~UpdateBlock()
{
    if (m_memoryFile < 0) {
        std::free(m_data);
        return;
    }
    munmap(m_data, MappedLength(m_size));
    close(m_memoryFile);
}

void UpdateBlock::seal()
{
    if (m_memoryFile < 0) return;
    // A memory file can be sealed against writes only once no shared mapping that could
    // write it is left: the bytes are mapped again, privately and for reading (which never
    // copies a page that is not written), first. Should the seal fail, the file is not
    // handed on as sealed: a writer checks the seals before it trusts the bytes.
    void* readOnly = mmap(nullptr, MappedLength(m_size), PROT_READ, MAP_PRIVATE, m_memoryFile, 0);
    if (readOnly == MAP_FAILED) return;
    munmap(m_data, MappedLength(m_size));
    m_data = static_cast<std::uint8_t*>(readOnly);
    fcntl(m_memoryFile, F_ADD_SEALS, F_SEAL_SEAL | F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK);
}
