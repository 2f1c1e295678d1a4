#include "download/sha512_win32.h"

#include "download/cng_digest_win32.h"

Sha512Digest Win32Sha512::digest(const std::uint8_t* data, std::size_t size) const
{
    Sha512Digest result{};
    WindowsDigest(WindowsDigestAlgorithm::Sha512, data, size, result.data(), result.size());
    return result;
}
