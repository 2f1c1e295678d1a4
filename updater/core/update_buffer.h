#pragma once

#include <cstdint>

// The one process-wide record through which the downloaded update passes from the
// download worker to the update worker. No lock guards it: the synchronous
// notifications order every access (see notifications.h).
struct UpdateBufferRecord {
    std::uint8_t* data = nullptr;  // block from AllocateUpdateBlock; null when no update is held
    std::uint32_t size = 0;        // exact length of that block; 0 when none
};

extern UpdateBufferRecord UpdateBuffer;

// A block for an update of `size` bytes, not cleared; null when there is not enough
// memory. Only UpdateBuffer frees it (ReleaseUpdateBuffer).
std::uint8_t* AllocateUpdateBlock(std::uint32_t size);
void FreeUpdateBlock(std::uint8_t* block);

// Frees the held block, if any, and empties the record.
void ReleaseUpdateBuffer();

// Enters a freshly allocated block, releasing any block still held first so that a
// failed or unwritten earlier download is never leaked.
void StoreUpdateBuffer(std::uint8_t* data, std::uint32_t size);
