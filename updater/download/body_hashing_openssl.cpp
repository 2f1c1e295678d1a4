#include "download/body_hashing_openssl.h"

#include <openssl/evp.h>

#include <new>
#include <optional>

namespace {

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

// A context that cannot be set up, fed or finished fails the check, as the one-call
// digests do: a made-up digest would pass a body unchecked.
void Require(int result)
{
    if (result != 1) throw std::bad_alloc();
}

Context Started(const EVP_MD* algorithm)
{
    Context context(EVP_MD_CTX_new());
    if (!context) throw std::bad_alloc();
    Require(EVP_DigestInit_ex(context.get(), algorithm, nullptr));
    return context;
}

// The digest, finished on the first call and the same on every later one.
template <typename Digest>
Digest Finished(Context& context, std::optional<Digest>& finished)
{
    if (finished) return *finished;
    Digest digest{};
    unsigned int length = 0;
    if (!context) throw std::bad_alloc();  // not asked for in begin()
    Require(EVP_DigestFinal_ex(context.get(), digest.data(), &length));
    if (length != digest.size()) throw std::bad_alloc();
    context.reset();
    finished = digest;
    return digest;
}

}  // namespace

struct OpenSslBodyHashing::Contexts {
    Context sha256;
    Context sha512;
    std::optional<Sha256Digest> sha256Finished;
    std::optional<Sha512Digest> sha512Finished;
};

OpenSslBodyHashing::OpenSslBodyHashing() : m_contexts(std::make_unique<Contexts>()) {}
OpenSslBodyHashing::~OpenSslBodyHashing() = default;

void OpenSslBodyHashing::begin(bool sha256, bool sha512)
{
    *m_contexts = Contexts{};
    m_contexts->sha256 = sha256 ? Started(EVP_sha256()) : Context();
    m_contexts->sha512 = sha512 ? Started(EVP_sha512()) : Context();
}

void OpenSslBodyHashing::add(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return;
    if (m_contexts->sha256) Require(EVP_DigestUpdate(m_contexts->sha256.get(), data, size));
    if (m_contexts->sha512) Require(EVP_DigestUpdate(m_contexts->sha512.get(), data, size));
}

Sha256Digest OpenSslBodyHashing::sha256()
{
    return Finished(m_contexts->sha256, m_contexts->sha256Finished);
}

Sha512Digest OpenSslBodyHashing::sha512()
{
    return Finished(m_contexts->sha512, m_contexts->sha512Finished);
}
