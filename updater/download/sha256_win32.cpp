#include "download/sha256_win32.h"

#include "download/cng_digest_win32.h"

Sha256Digest Win32Sha256::digest(const std::uint8_t* data, std::size_t size) const
{
    Sha256Digest result{};
    WindowsDigest(WindowsDigestAlgorithm::Sha256, data, size, result.data(), result.size());
    return result;
}
