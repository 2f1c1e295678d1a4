#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/device_write_layout.h"

// One write into the device: where in the update it starts and how many bytes it takes.
struct UpdateWrite {
    std::size_t offset;
    std::size_t length;
};

// The writes through which a Quarn receives an update of `size` bytes, in order: the
// head, then the body in blocks, the last one shorter.
inline std::vector<UpdateWrite> UpdateWrites(std::size_t size)
{
    using namespace device_write_layout;
    std::vector<UpdateWrite> writes{{0, std::min<std::size_t>(kFirstWriteLength, size)}};
    for (std::size_t at = kHeaderBlockSize; at < size; at += kBodyBlockSize)
        writes.push_back({at, std::min<std::size_t>(kBodyBlockSize, size - at)});
    return writes;
}
