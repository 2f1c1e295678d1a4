/*
 * Seals a filled block before sharing it read-only; null leaves the buffer empty.
 */
#include "core/update_buffer.h"

UpdateBuffer::UpdateBuffer(std::unique_ptr<UpdateBlock> block)
{
    if (block == nullptr) return;
    block->seal();
    m_block = std::move(block);
}
