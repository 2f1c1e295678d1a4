#pragma once

#include "download/ecdsa_signature.h"
#include "download/sha256.h"

// ECDSA P-256 verification with the maker's key, as the platform's cryptography library
// does it. An adapter holds the key it was made with; one object serves every thread.
class SignatureCheck {
public:
    virtual ~SignatureCheck() = default;

    // Whether this system can check signatures at all (Windows without CNG cannot): when
    // it cannot, no update may pass.
    virtual bool available() const = 0;

    // Whether the maker's key made `signature` of `digest`. False for other bytes, another
    // key, a key the library refuses, or no means to check.
    virtual bool verify(const Sha256Digest& digest, const EcdsaSignature& signature) const = 0;
};
