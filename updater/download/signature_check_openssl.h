#pragma once

#include <memory>

#include "download/signature_check.h"
#include "download/update_key.h"

struct evp_pkey_st;

// The maker's signatures checked with OpenSSL's EVP interface (libcrypto, the library
// libcurl uses for TLS).
class OpenSslSignatureCheck : public SignatureCheck {
public:
    explicit OpenSslSignatureCheck(const UpdateKey& key);
    ~OpenSslSignatureCheck() override;

    bool available() const override { return true; }
    bool verify(const Sha256Digest& digest, const EcdsaSignature& signature) const override;

private:
    struct KeyFree {
        void operator()(evp_pkey_st* key) const;
    };
    std::unique_ptr<evp_pkey_st, KeyFree> m_key;  // null: the library refused the key
};
