#include "core/update_buffer.h"

UpdateBufferRecord UpdateBuffer;

void ReleaseUpdateBuffer()
{
    FreeUpdateBlock(UpdateBuffer.data);
    UpdateBuffer.data = nullptr;
    UpdateBuffer.size = 0;
}

void StoreUpdateBuffer(std::uint8_t* data, std::uint32_t size)
{
    ReleaseUpdateBuffer();
    UpdateBuffer.data = data;
    UpdateBuffer.size = size;
}
