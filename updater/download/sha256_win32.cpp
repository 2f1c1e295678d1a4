#include "download/sha256_win32.h"

#include <windows.h>
#include <bcrypt.h>

#include "download/cng_digest_win32.h"

Sha256Digest Win32Sha256::digest(const std::uint8_t* data, std::size_t size) const
{
    Sha256Digest result{};
    CngDigest(BCRYPT_SHA256_ALGORITHM, data, size, result.data(), result.size());
    return result;
}
