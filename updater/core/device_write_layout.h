#pragma once

#include <cstdint>

// The update's layout on its way to the device: of the 1024-byte header block only the
// first 20 bytes are sent; the body follows from offset 1024 in blocks of 2048 bytes.
namespace device_write_layout {

inline constexpr std::uint32_t kHeaderBlockSize = 1024;
inline constexpr std::uint32_t kFirstWriteLength = 20;
inline constexpr std::uint32_t kBodyBlockSize = 2048;

}  // namespace device_write_layout
