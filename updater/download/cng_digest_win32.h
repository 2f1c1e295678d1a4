#pragma once

#include <cstddef>
#include <cstdint>

// The digest of `size` bytes at `data` by the CNG (BCrypt) hash `algorithm`
// (BCRYPT_SHA256_ALGORITHM...), into `result`, which holds exactly the digest's length.
// A failure is the system's, not the data's: it throws std::bad_alloc, the allocation
// failure it nearly always is, since a made-up digest would pass a body unchecked.
void CngDigest(const wchar_t* algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
               std::size_t resultSize);
