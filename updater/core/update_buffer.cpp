#include "core/update_buffer.h"

UpdateBuffer::UpdateBuffer(std::unique_ptr<UpdateBlock> block)
{
    if (block == nullptr || !block->seal()) return;
    m_block = std::move(block);
}
