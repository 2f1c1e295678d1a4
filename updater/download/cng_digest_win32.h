#pragma once

#include <cstddef>
#include <cstdint>

// The SHA-2 digests the Windows build checks with.
enum class WindowsDigestAlgorithm {
    Sha256,
    Sha512,
};

// The digest of `size` bytes at `data` by `algorithm`, into `result`, which holds exactly
// the digest's length: through CNG (BCrypt), loaded at run time from the system folder,
// where Windows has it (Vista and later); otherwise through CryptoAPI's AES provider
// (PROV_RSA_AES), which has SHA-256 and SHA-512 from Windows XP SP3 on. A program that
// imported bcrypt.dll would not start on XP at all.
// A failure is the system's, not the data's: it throws std::bad_alloc, the allocation
// failure it nearly always is, since a made-up digest would pass a body unchecked.
void WindowsDigest(WindowsDigestAlgorithm algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
                   std::size_t resultSize);

// The same digest through CryptoAPI alone: what WindowsDigest does on Windows XP.
void CryptoApiDigest(WindowsDigestAlgorithm algorithm, const std::uint8_t* data, std::size_t size, std::uint8_t* result,
                     std::size_t resultSize);
