#include <windows.h>

#include <limits>
#include <new>

#include "core/update_buffer.h"

// A shared block is a section backed by the paging file: the download fills it through a
// view of this process, and a writer process is handed the section itself (the handle is
// kept in the block's memory-file number, as HandleToLong gives it: a handle has 32
// significant bits in 32-bit and in 64-bit processes alike), so that the update is never
// copied on its way to the Quarn.

namespace {

// A section of at least one byte: an empty one cannot be made.
DWORD SectionLength(std::uint32_t size)
{
    return size == 0 ? 1 : size;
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

// A section of the paging file commits its whole length when it is made, so the room is
// the block itself.
std::unique_ptr<UpdateBlock> UpdateBlock::Reserve(std::uint32_t size, Memory memory)
{
    return Allocate(size, memory);
}

std::uint64_t UpdateBlock::MostHeld()
{
    // The allocation itself says when there is not enough.
    return std::numeric_limits<std::uint64_t>::max();
}

bool UpdateBlock::reach(std::uint32_t end)
{
    return end <= m_size;
}

UpdateBlock::~UpdateBlock()
{
    if (m_memoryFile < 0) {
        delete[] m_data;
        return;
    }
    UnmapViewOfFile(m_data);
    CloseHandle(LongToHandle(m_memoryFile));
}

bool UpdateBlock::seal()
{
    if (m_memoryFile < 0) return true;
    // From here no handle that could write the section is left anywhere: the view becomes
    // one for reading, and the section's handle is replaced by one that may only be mapped
    // for reading, so that neither this process nor a writer handed it can change a byte.
    // The writable view goes first: a large update in a 32-bit process may not have room
    // for two views at once.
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
