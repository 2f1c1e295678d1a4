#include <new>

#include "core/update_buffer.h"

std::uint8_t* AllocateUpdateBlock(std::uint32_t size)
{
    return new (std::nothrow) std::uint8_t[size];
}

void FreeUpdateBlock(std::uint8_t* block)
{
    delete[] block;
}
