#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/update_buffer.h"

using Bytes = std::vector<std::uint8_t>;

// An update whose bytes differ from their neighbours, so that a block sent from the wrong
// place shows.
inline Bytes MakeUpdate(std::uint32_t size)
{
    Bytes update(size);
    for (std::uint32_t i = 0; i < size; ++i) update[i] = static_cast<std::uint8_t>((i * 7 + i / 251) % 256);
    return update;
}

// A copy of `update` as the download worker leaves it: an update value, in the memory asked for.
inline UpdateBuffer HoldUpdate(const Bytes& update, UpdateBlock::Memory memory = UpdateBlock::Memory::Private)
{
    std::unique_ptr<UpdateBlock> block = UpdateBlock::Allocate(static_cast<std::uint32_t>(update.size()), memory);
    if (!update.empty()) std::memcpy(block->data(), update.data(), update.size());
    return UpdateBuffer(std::move(block));
}
