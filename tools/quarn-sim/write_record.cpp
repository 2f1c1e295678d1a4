#include "write_record.h"

#include <openssl/evp.h>

WriteRecord::WriteRecord(const std::string& path) : m_file(std::fopen(path.c_str(), "a")) {}

WriteRecord::~WriteRecord()
{
    if (m_file != nullptr) std::fclose(m_file);
}

void WriteRecord::note(const std::uint8_t* data, std::size_t length)
{
    if (m_file == nullptr) return;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (EVP_Digest(data, length, digest, &digestLength, EVP_sha256(), nullptr) != 1) {
        std::fprintf(m_file, "%zu digest-failed\n", length);
    } else {
        char hex[2 * EVP_MAX_MD_SIZE + 1];
        for (unsigned int i = 0; i < digestLength; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
        std::fprintf(m_file, "%zu %s\n", length, hex);
    }
    std::fflush(m_file);
}
