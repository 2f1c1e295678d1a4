#include "download/cng_digest_win32.h"

#include <windows.h>
#include <bcrypt.h>

#include <limits>
#include <new>

namespace {

bool Succeeded(NTSTATUS status)
{
    return status >= 0;
}

// Closes what CNG handed out, whichever way the digest ends.
struct CngHandles {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~CngHandles()
    {
        if (hash != nullptr) BCryptDestroyHash(hash);
        if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

}  // namespace

void CngDigest(const wchar_t* algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
               std::size_t resultSize)
{
    CngHandles cng;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&cng.algorithm, algorithm, nullptr, 0)) ||
        !Succeeded(BCryptCreateHash(cng.algorithm, &cng.hash, nullptr, 0, nullptr, 0, 0)))
        throw std::bad_alloc();
    // BCryptHashData takes at most 4 GiB - 1 at a time.
    while (size > 0) {
        const ULONG piece =
            static_cast<ULONG>(size < std::numeric_limits<ULONG>::max() ? size : std::numeric_limits<ULONG>::max());
        if (!Succeeded(BCryptHashData(cng.hash, const_cast<PUCHAR>(data), piece, 0))) throw std::bad_alloc();
        data += piece;
        size -= piece;
    }
    if (!Succeeded(BCryptFinishHash(cng.hash, result, static_cast<ULONG>(resultSize), 0))) throw std::bad_alloc();
}
