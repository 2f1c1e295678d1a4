#include "download/signature_check_openssl.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <vector>

namespace {

// Frees what OpenSSL handed out, whichever way the check ends.
struct SignatureFree {
    void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
struct ContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

// The signature in DER again, as EVP takes it: built from the two numbers, so that what is
// verified is exactly what the logic read.
std::vector<unsigned char> DerOf(const EcdsaSignature& signature)
{
    std::unique_ptr<ECDSA_SIG, SignatureFree> numbers(ECDSA_SIG_new());
    if (!numbers) return {};
    BIGNUM* r = BN_bin2bn(signature.r.data(), static_cast<int>(signature.r.size()), nullptr);
    BIGNUM* s = BN_bin2bn(signature.s.data(), static_cast<int>(signature.s.size()), nullptr);
    if (r == nullptr || s == nullptr || ECDSA_SIG_set0(numbers.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    const int length = i2d_ECDSA_SIG(numbers.get(), nullptr);
    if (length <= 0) return {};
    std::vector<unsigned char> der(static_cast<std::size_t>(length));
    unsigned char* out = der.data();
    if (i2d_ECDSA_SIG(numbers.get(), &out) != length) return {};
    return der;
}

}  // namespace

void OpenSslSignatureCheck::KeyFree::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

OpenSslSignatureCheck::OpenSslSignatureCheck(const UpdateKey& key)
{
    const unsigned char* der = key.subjectPublicKeyInfo.data();
    EVP_PKEY* parsed = d2i_PUBKEY(nullptr, &der, static_cast<long>(key.subjectPublicKeyInfo.size()));
    // Only a P-256 key checks anything; any other the library might take is held as none.
    if (parsed != nullptr && (EVP_PKEY_get_base_id(parsed) != EVP_PKEY_EC || EVP_PKEY_get_bits(parsed) != 256)) {
        EVP_PKEY_free(parsed);
        parsed = nullptr;
    }
    m_key.reset(parsed);
}

OpenSslSignatureCheck::~OpenSslSignatureCheck() = default;

bool OpenSslSignatureCheck::verify(const Sha256Digest& digest, const EcdsaSignature& signature) const
{
    if (!m_key) return false;
    const std::vector<unsigned char> der = DerOf(signature);
    if (der.empty()) return false;
    std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(EVP_PKEY_CTX_new(m_key.get(), nullptr));
    if (!context || EVP_PKEY_verify_init(context.get()) != 1) return false;
    // 1 is a good signature; 0 a wrong one, and below 0 one the library could not take.
    return EVP_PKEY_verify(context.get(), der.data(), der.size(), digest.data(), digest.size()) == 1;
}
