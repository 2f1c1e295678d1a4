#pragma once

#include "download/signature_check.h"
#include "download/update_key.h"

// The maker's signatures checked with Windows' CNG (BCrypt, ECDSA P-256). bcrypt.dll is
// loaded from the system folder at run time, so that the program still starts on a
// Windows without CNG (XP): there no signature can be checked, and with the maker's key
// set every update is refused (available() is false).
class CngSignatureCheck : public SignatureCheck {
public:
    explicit CngSignatureCheck(const UpdateKey& key);
    ~CngSignatureCheck() override;
    CngSignatureCheck(const CngSignatureCheck&) = delete;
    CngSignatureCheck& operator=(const CngSignatureCheck&) = delete;

    bool available() const override { return m_algorithm != nullptr; }
    bool verify(const Sha256Digest& digest, const EcdsaSignature& signature) const override;

private:
    void* m_library = nullptr;    // bcrypt.dll
    void* m_algorithm = nullptr;  // the ECDSA P-256 provider; null: no CNG here
    void* m_key = nullptr;        // the maker's key; null: CNG refused it
    void* m_verify = nullptr;     // BCryptVerifySignature
    void* m_destroyKey = nullptr;
    void* m_closeAlgorithm = nullptr;
};
