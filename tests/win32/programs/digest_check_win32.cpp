// Prints the SHA-256 and SHA-512 of a file as the Windows build makes them, both ways: the
// way Windows has here (CNG where it exists) and CryptoAPI alone, the way of Windows XP.
// One JSON object: {"sha256": HEX, "sha512": HEX, "cryptoapi_sha256": HEX, "cryptoapi_sha512": HEX}
//
//   digest_check FILE
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "download/cng_digest_win32.h"

namespace {

template <std::size_t Size>
std::string HexDigest(void (*digest)(WindowsDigestAlgorithm, const std::uint8_t*, std::size_t, std::uint8_t*,
                                     std::size_t),
                      WindowsDigestAlgorithm algorithm, const std::vector<std::uint8_t>& data)
{
    std::uint8_t result[Size];
    digest(algorithm, data.data(), data.size(), result, Size);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : result) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) return 2;
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::printf(
        "{\"sha256\": \"%s\", \"sha512\": \"%s\", \"cryptoapi_sha256\": \"%s\", \"cryptoapi_sha512\": \"%s\"}\n",
        HexDigest<32>(&WindowsDigest, WindowsDigestAlgorithm::Sha256, data).c_str(),
        HexDigest<64>(&WindowsDigest, WindowsDigestAlgorithm::Sha512, data).c_str(),
        HexDigest<32>(&CryptoApiDigest, WindowsDigestAlgorithm::Sha256, data).c_str(),
        HexDigest<64>(&CryptoApiDigest, WindowsDigestAlgorithm::Sha512, data).c_str());
    return 0;
}
