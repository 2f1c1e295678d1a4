#include "download/sha512_openssl.h"

#include <openssl/evp.h>

#include <new>

Sha512Digest OpenSslSha512::digest(const std::uint8_t* data, std::size_t size) const
{
    Sha512Digest result{};
    unsigned int length = 0;
    // As with SHA-256: a made-up digest would pass a body unchecked, so a library that
    // cannot set up the algorithm fails the check instead.
    static const std::uint8_t kNothing = 0;
    if (EVP_Digest(size == 0 ? &kNothing : data, size, result.data(), &length, EVP_sha512(), nullptr) != 1 ||
        length != result.size())
        throw std::bad_alloc();
    return result;
}
