/*
 * Computes SHA-256 or SHA-512 of a block of memory with the system's own cryptography.
 * WindowsDigest takes the CNG route when the table of entry points is complete, and the CryptoAPI
 * route otherwise. Both open a provider, create a hash, feed it the data in pieces and read the
 * digest out; a failed step throws std::bad_alloc, and guard objects release the handles on the
 * way out. The table is filled once and shared by later calls.
 */
#include "download/cng_digest_win32.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <algorithm>
#include <limits>
#include <new>
#include <string>

namespace {

// NTSTATUS is signed: errors and warnings have the top bit set and so are negative, while
// informational codes above zero still count as success.
bool Succeeded(NTSTATUS status)
{
    return status >= 0;
}

// A name the library lacks gives null, which present() looks for later.
template <typename Function>
Function Find(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The CNG calls a digest makes, from the system's bcrypt.dll (never one planted beside
// the program); all null where Windows has no CNG.
struct Cng {
    // decltype only takes the type from the header and does not call the function, so these
    // members create no import of bcrypt.dll.
    decltype(&BCryptOpenAlgorithmProvider) open = nullptr;
    decltype(&BCryptCreateHash) createHash = nullptr;
    decltype(&BCryptHashData) hashData = nullptr;
    decltype(&BCryptFinishHash) finishHash = nullptr;
    decltype(&BCryptDestroyHash) destroyHash = nullptr;
    decltype(&BCryptCloseAlgorithmProvider) close = nullptr;

    Cng()
    {
        wchar_t folder[MAX_PATH];
        const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
        // On success the length leaves out the terminating NUL; a buffer too small gives the size
        // needed instead, so MAX_PATH or more means `folder` was not filled. Returning here leaves
        // the pointers null.
        if (length == 0 || length >= MAX_PATH) return;
        const std::wstring path = std::wstring(folder, length) + L"\\bcrypt.dll";
        // Kept loaded for the program's life.
        const HMODULE library = LoadLibraryW(path.c_str());
        if (library == nullptr) return;
        open = Find<decltype(open)>(library, "BCryptOpenAlgorithmProvider");
        createHash = Find<decltype(createHash)>(library, "BCryptCreateHash");
        hashData = Find<decltype(hashData)>(library, "BCryptHashData");
        finishHash = Find<decltype(finishHash)>(library, "BCryptFinishHash");
        destroyHash = Find<decltype(destroyHash)>(library, "BCryptDestroyHash");
        close = Find<decltype(close)>(library, "BCryptCloseAlgorithmProvider");
    }

    bool present() const
    {
        // All six or none: a partly filled table would otherwise fail in the middle of a digest,
        // at a call through null.
        return open != nullptr && createHash != nullptr && hashData != nullptr && finishHash != nullptr &&
               destroyHash != nullptr && close != nullptr;
    }
};

const Cng& SystemCng()
{
    static const Cng cng;
    return cng;
}

// Closes what CNG handed out, whichever way the digest ends.
struct CngHandles {
    const Cng& cng;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ~CngHandles()
    {
        // The hash goes first, since it was created from the provider closed next.
        if (hash != nullptr) cng.destroyHash(hash);
        if (algorithm != nullptr) cng.close(algorithm, 0);
    }
};

void CngDigest(const Cng& cng, WindowsDigestAlgorithm algorithm, const std::uint8_t* data, std::size_t size,
               std::uint8_t* result, std::size_t resultSize)
{
    CngHandles handles{cng};
    const wchar_t* name =
        algorithm == WindowsDigestAlgorithm::Sha256 ? BCRYPT_SHA256_ALGORITHM : BCRYPT_SHA512_ALGORITHM;
    if (!Succeeded(cng.open(&handles.algorithm, name, nullptr, 0)) ||
        !Succeeded(cng.createHash(handles.algorithm, &handles.hash, nullptr, 0, nullptr, 0, 0)))
        throw std::bad_alloc();
    // BCryptHashData takes at most 4 GiB - 1 at a time.
    while (size > 0) {
        // With a 64-bit size_t, 5 GiB goes in as 4294967295 bytes and then 1073741825. A size of 0
        // skips the loop and gives the digest of empty input.
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
        if (!Succeeded(cng.hashData(handles.hash, const_cast<PUCHAR>(data), piece, 0))) throw std::bad_alloc();
        data += piece;
        size -= piece;
    }
    // CNG wants the exact digest length here, 32 or 64 bytes; another `resultSize` makes the call
    // fail.
    if (!Succeeded(cng.finishHash(handles.hash, result, static_cast<ULONG>(resultSize), 0))) throw std::bad_alloc();
}

// Releases what CryptoAPI handed out, whichever way the digest ends.
struct CryptoApiHandles {
    HCRYPTPROV provider = 0;
    HCRYPTHASH hash = 0;
    ~CryptoApiHandles()
    {
        if (hash != 0) CryptDestroyHash(hash);
        if (provider != 0) CryptReleaseContext(provider, 0);
    }
};

}  // namespace

void CryptoApiDigest(WindowsDigestAlgorithm algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
                     std::size_t resultSize)
{
    CryptoApiHandles handles;
    const ALG_ID id = algorithm == WindowsDigestAlgorithm::Sha256 ? CALG_SHA_256 : CALG_SHA_512;
    // CRYPT_VERIFYCONTEXT asks for no stored key container, which plain hashing does not need.
    if (!CryptAcquireContextW(&handles.provider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ||
        !CryptCreateHash(handles.provider, id, 0, 0, &handles.hash))
        throw std::bad_alloc();
    while (size > 0) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
        if (!CryptHashData(handles.hash, data, piece, 0)) throw std::bad_alloc();
        data += piece;
        size -= piece;
    }
    // Holds the room on the way in and the bytes written on the way out; a digest shorter than
    // `result` counts as a failure, so the caller does not compare bytes that were left unset.
    DWORD length = static_cast<DWORD>(resultSize);
    if (!CryptGetHashParam(handles.hash, HP_HASHVAL, result, &length, 0) || length != resultSize)
        throw std::bad_alloc();
}

void WindowsDigest(WindowsDigestAlgorithm algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
                   std::size_t resultSize)
{
    const Cng& cng = SystemCng();
    // Only a missing CNG leads to CryptoAPI; an error during a CNG digest is thrown, not retried
    // the other way.
    if (cng.present())
        CngDigest(cng, algorithm, data, size, result, resultSize);
    else
        CryptoApiDigest(algorithm, data, size, result, resultSize);
}
