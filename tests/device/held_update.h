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

// Puts a copy of `update` into UpdateBuffer, as the download worker leaves it.
inline void HoldUpdate(const Bytes& update)
{
    auto* block = AllocateUpdateBlock(static_cast<std::uint32_t>(update.size()));
    if (!update.empty()) std::memcpy(block, update.data(), update.size());
    StoreUpdateBuffer(block, static_cast<std::uint32_t>(update.size()));
}
