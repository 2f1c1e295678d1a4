#include <limits>
#include <new>

#include "core/update_buffer.h"

// Without memory files every block is the process's own memory, all of it had at once.
std::unique_ptr<UpdateBlock> UpdateBlock::Allocate(std::uint32_t size, Memory)
{
    auto* data = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
    if (data == nullptr) return nullptr;
    std::unique_ptr<UpdateBlock> block(new (std::nothrow) UpdateBlock(data, size, 0, -1));
    if (block == nullptr) {
        delete[] data;
        return nullptr;
    }
    block->m_reached = size;
    return block;
}

std::unique_ptr<UpdateBlock> UpdateBlock::Reserve(std::uint32_t size, Memory memory)
{
    return Allocate(size, memory);
}

std::uint64_t UpdateBlock::MostHeld()
{
    // The allocation itself says when there is not enough.
    return std::numeric_limits<std::uint64_t>::max();
}

UpdateBlock::~UpdateBlock()
{
    delete[] m_data;
}

bool UpdateBlock::reach(std::uint32_t end)
{
    return end <= m_size;
}

bool UpdateBlock::seal()
{
    return true;
}
