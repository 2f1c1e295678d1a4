#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/message.h"
#include "download/header_map.h"
#include "download/sha256.h"
#include "download/signature_check.h"

// The header that carries the maker's signature of the update: the base64 of the DER
// ECDSA signature over the SHA-256 of the exact body.
inline constexpr char kSignatureHeader[] = "X-Quarn-Signature";

// The maker's signature as a download checks it, with the maker's key set (UpdateKey).
// With it, an update counts only when its signature verifies.
struct MakerSignature {
    const SignatureCheck* check = nullptr;  // the maker's key
    std::string verifiedText;               // once verified: the signature as it was sent
};

// The signature's text as the answer's headers carry it (the name in any letter case);
// empty when there is none.
std::string SignatureHeaderText(const HeaderMap& headers);

// Why the signature text `text` cannot be a signature at all (missing, not base64, not
// DER), or cannot be checked here; empty when it may be one. `where` names where it was
// read, for the text. Asked before the update is fetched, so that a refusal costs nothing.
texts::Message SignatureFormProblem(const SignatureCheck& check, std::string_view text, std::string_view where);

// Why the update (`size` bytes at `data`) may not be used under the maker's key: its
// signature `text` (read from `where`) is missing, malformed or wrong, or cannot be
// checked here; empty when it verifies.
texts::Message UpdateSignatureProblem(const SignatureCheck& check, const Sha256& sha256, std::string_view text,
                                      std::string_view where, const std::uint8_t* data, std::size_t size);

// The same for an update whose SHA-256 digest (the signature is made over it) is `digest`.
texts::Message UpdateSignatureProblem(const SignatureCheck& check, std::string_view text, std::string_view where,
                                      const Sha256Digest& digest);
