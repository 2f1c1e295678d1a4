#include "download/signature_check_win32.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using OpenAlgorithmProvider = decltype(&BCryptOpenAlgorithmProvider);
using ImportKeyPair = decltype(&BCryptImportKeyPair);
using VerifySignature = decltype(&BCryptVerifySignature);
using DestroyKey = decltype(&BCryptDestroyKey);
using CloseAlgorithmProvider = decltype(&BCryptCloseAlgorithmProvider);

bool Succeeded(NTSTATUS status)
{
    return status >= 0;
}

template <typename Function>
Function Find(HMODULE library, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// bcrypt.dll from the system folder only, never one planted beside the program.
HMODULE LoadSystemBcrypt()
{
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\bcrypt.dll";
    return LoadLibraryW(path.c_str());
}

}  // namespace

CngSignatureCheck::CngSignatureCheck(const UpdateKey& key)
{
    HMODULE library = LoadSystemBcrypt();
    if (library == nullptr) return;
    m_library = library;
    const auto open = Find<OpenAlgorithmProvider>(library, "BCryptOpenAlgorithmProvider");
    const auto import = Find<ImportKeyPair>(library, "BCryptImportKeyPair");
    const auto verify = Find<VerifySignature>(library, "BCryptVerifySignature");
    const auto destroyKey = Find<DestroyKey>(library, "BCryptDestroyKey");
    const auto close = Find<CloseAlgorithmProvider>(library, "BCryptCloseAlgorithmProvider");
    if (open == nullptr || import == nullptr || verify == nullptr || destroyKey == nullptr || close == nullptr) return;
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (!Succeeded(open(&algorithm, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0))) return;
    m_algorithm = algorithm;
    m_verify = reinterpret_cast<void*>(verify);
    m_destroyKey = reinterpret_cast<void*>(destroyKey);
    m_closeAlgorithm = reinterpret_cast<void*>(close);

    // The public key blob: its header, then the point's X and Y, each 32 bytes big-endian.
    std::vector<UCHAR> blob(sizeof(BCRYPT_ECCKEY_BLOB) + key.x.size() + key.y.size());
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(key.x.size())};
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, key.x.data(), key.x.size());
    std::memcpy(blob.data() + sizeof header + key.x.size(), key.y.data(), key.y.size());
    BCRYPT_KEY_HANDLE imported = nullptr;
    if (Succeeded(import(algorithm, nullptr, BCRYPT_ECCPUBLIC_BLOB, &imported, blob.data(),
                         static_cast<ULONG>(blob.size()), 0)))
        m_key = imported;
}

CngSignatureCheck::~CngSignatureCheck()
{
    if (m_key != nullptr) reinterpret_cast<DestroyKey>(m_destroyKey)(m_key);
    if (m_algorithm != nullptr) reinterpret_cast<CloseAlgorithmProvider>(m_closeAlgorithm)(m_algorithm, 0);
    if (m_library != nullptr) FreeLibrary(static_cast<HMODULE>(m_library));
}

bool CngSignatureCheck::verify(const Sha256Digest& digest, const EcdsaSignature& signature) const
{
    if (m_key == nullptr) return false;
    // CNG takes the two numbers side by side, r then s, each padded to the key's size.
    UCHAR numbers[64];
    std::memcpy(numbers, signature.r.data(), 32);
    std::memcpy(numbers + 32, signature.s.data(), 32);
    UCHAR hash[32];
    std::memcpy(hash, digest.data(), sizeof hash);
    const NTSTATUS status =
        reinterpret_cast<VerifySignature>(m_verify)(m_key, nullptr, hash, sizeof hash, numbers, sizeof numbers, 0);
    return status == 0;  // STATUS_SUCCESS; STATUS_INVALID_SIGNATURE and every failure are not
}
