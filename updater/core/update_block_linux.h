#pragma once

#include <cstdint>

// On Linux every update block lives in a memory file of its own, so that the process that
// writes the Quarn can be handed the update without a copy: the descriptor of the block
// that AllocateUpdateBlock returned, or -1 for any other address. The descriptor stays
// the block's: it is closed when the block is freed.
int UpdateBlockDescriptor(const std::uint8_t* block);
