#include <new>

#include "core/update_buffer.h"

// Without memory files every block is the process's own memory.
std::unique_ptr<UpdateBlock> UpdateBlock::Allocate(std::uint32_t size, Memory)
{
    auto* data = new (std::nothrow) std::uint8_t[size == 0 ? 1 : size];
    if (data == nullptr) return nullptr;
    return std::unique_ptr<UpdateBlock>(new (std::nothrow) UpdateBlock(data, size, -1));
}

UpdateBlock::~UpdateBlock()
{
    delete[] m_data;
}

void UpdateBlock::seal() {}
