#include <windows.h>

#include <algorithm>
#include <new>

#include "core/update_buffer.h"

// A shared block is a section backed by the paging file: the download fills it through a
// view of this process, and a writer process is handed the section itself (the handle is
// kept in the block's memory-file number, as HandleToLong gives it: a handle has 32
// significant bits in 32-bit and in 64-bit processes alike), so that the update is never
// copied on its way to the Quarn.
//
// Reserved room is address space (and, for a shared block, a section made with
// SEC_RESERVE) that counts against no memory until reach() commits its pages: a length a
// server announced costs nothing before its bytes arrive. Committing through the view
// commits the section's own pages, so a view mapped later (the read-only one of the seal,
// the writer's) sees them.

namespace {

// reach() commits in steps of this much, so that a download of many small reads asks
// Windows for memory rarely.
constexpr std::size_t kReachStep = 2 * 1024 * 1024;

// A section of at least one byte: an empty one cannot be made.
DWORD SectionLength(std::uint32_t size)
{
    return size == 0 ? 1 : size;
}

std::size_t RoundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

std::size_t PageSize()
{
    SYSTEM_INFO info = {};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

}  // namespace

std::unique_ptr<UpdateBlock> UpdateBlock::Allocate(std::uint32_t size, Memory memory)
{
    if (memory == Memory::Private) {
        auto* data = new (std::nothrow) std::uint8_t[SectionLength(size)];
        if (data == nullptr) return nullptr;
        std::unique_ptr<UpdateBlock> block(new (std::nothrow) UpdateBlock(data, size, 0, -1));
        if (block == nullptr) {
            delete[] data;
            return nullptr;
        }
        block->m_reached = size;
        return block;
    }
    const HANDLE section =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, SectionLength(size), nullptr);
    if (section == nullptr) return nullptr;
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, SectionLength(size));
    if (view == nullptr) {
        CloseHandle(section);
        return nullptr;
    }
    std::unique_ptr<UpdateBlock> block(new (std::nothrow) UpdateBlock(static_cast<std::uint8_t*>(view), size,
                                                                      SectionLength(size), HandleToLong(section)));
    if (block == nullptr) {
        UnmapViewOfFile(view);
        CloseHandle(section);
        return nullptr;
    }
    block->m_reached = size;
    return block;
}

std::unique_ptr<UpdateBlock> UpdateBlock::Reserve(std::uint32_t size, Memory memory)
{
    // A block of no more than one step would be committed whole by its first reach() in
    // any case; made whole now, no commit ever covers a whole section of SEC_RESERVE,
    // which Wine does not record for the section's later views.
    if (size <= kReachStep) return Allocate(size, memory);
    const std::size_t length = RoundUp(SectionLength(size), PageSize());
    if (memory == Memory::Private) {
        // A private block that was reserved has a mapping of its own length, which tells
        // the destructor and the seal it is not memory of the heap.
        void* area = VirtualAlloc(nullptr, length, MEM_RESERVE, PAGE_READWRITE);
        if (area == nullptr) return nullptr;
        std::unique_ptr<UpdateBlock> block(new (std::nothrow)
                                               UpdateBlock(static_cast<std::uint8_t*>(area), size, length, -1));
        if (block == nullptr) VirtualFree(area, 0, MEM_RELEASE);
        return block;
    }
    const HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, 0,
                                              SectionLength(size), nullptr);
    if (section == nullptr) return nullptr;
    void* view = MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, SectionLength(size));
    if (view == nullptr) {
        CloseHandle(section);
        return nullptr;
    }
    std::unique_ptr<UpdateBlock> block(
        new (std::nothrow) UpdateBlock(static_cast<std::uint8_t*>(view), size, length, HandleToLong(section)));
    if (block == nullptr) {
        UnmapViewOfFile(view);
        CloseHandle(section);
    }
    return block;
}

std::uint64_t UpdateBlock::MostHeld()
{
    // The machine's memory, or the address space this process has left when that is less:
    // a 32-bit process has 2 GB of it, or 4 GB under WoW64 when it is large-address aware.
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return UINT64_MAX;
    return std::min<std::uint64_t>(status.ullTotalPhys, status.ullAvailVirtual);
}

bool UpdateBlock::reach(std::uint32_t end)
{
    if (end > m_size) return false;
    if (end <= m_reached) return true;
    // A block of the heap, or one Allocate made, is usable whole from the start.
    if (m_mapped == 0) return true;
    // Each step before the last ends on a step's boundary, so every step begins on a page's.
    const auto until = static_cast<std::uint32_t>(std::min<std::size_t>(RoundUp(end, kReachStep), m_size));
    const std::size_t from = m_reached;
    const std::size_t to = std::min(RoundUp(until, PageSize()), m_mapped);
    // Committed now: Windows counts these pages against its memory and the paging file, and
    // refuses them here rather than at a write.
    if (to > from && VirtualAlloc(m_data + from, to - from, MEM_COMMIT, PAGE_READWRITE) == nullptr) return false;
    m_reached = until;
    return true;
}

UpdateBlock::~UpdateBlock()
{
    if (m_memoryFile < 0) {
        if (m_mapped == 0)
            delete[] m_data;
        else
            VirtualFree(m_data, 0, MEM_RELEASE);
        return;
    }
    UnmapViewOfFile(m_data);
    CloseHandle(LongToHandle(m_memoryFile));
}

bool UpdateBlock::seal()
{
    if (m_memoryFile < 0) {
        // Reserved room is made read-only where it was committed (the rest cannot be touched
        // in any case); the heap's memory has no protection of its own to change.
        if (m_mapped == 0 || m_reached == 0) return true;
        DWORD before = 0;
        return VirtualProtect(m_data, std::min(RoundUp(m_reached, PageSize()), m_mapped), PAGE_READONLY, &before) !=
               FALSE;
    }
    // From here no handle that could write the section is left anywhere: the view becomes
    // one for reading, and the section's handle is replaced by one that may only be mapped
    // for reading, so that neither this process nor a writer handed it can change a byte.
    // The writable view goes first: a large update in a 32-bit process may not have room
    // for two views at once. What reach() committed stays committed: the pages are the
    // section's, not the view's.
    const HANDLE section = LongToHandle(m_memoryFile);
    HANDLE readOnly = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), section, GetCurrentProcess(), &readOnly, FILE_MAP_READ, FALSE, 0))
        return true;  // left as it is: a writer is handed a copy that can only read in any case
    UnmapViewOfFile(m_data);
    if (void* view = MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, SectionLength(m_size))) {
        CloseHandle(section);
        m_data = static_cast<std::uint8_t*>(view);
        m_memoryFile = HandleToLong(readOnly);
        return true;
    }
    // The room the writable view left is taken again by the same view.
    CloseHandle(readOnly);
    m_data = static_cast<std::uint8_t*>(MapViewOfFile(section, FILE_MAP_WRITE, 0, 0, SectionLength(m_size)));
    return m_data != nullptr;
}
