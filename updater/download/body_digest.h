#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/header_map.h"
#include "download/sha256.h"

// The SHA-256 digests of the body that a response claims, from the standard digest
// headers: Repr-Digest and Content-Digest (`sha-256=:BASE64:`, a structured-field
// dictionary whose values are byte sequences) and the older Digest (`SHA-256=BASE64`, a
// list of algorithm=value pairs, the algorithm in any letter case).
//
// Header names are looked up without regard to letter case, as HTTP defines them. The
// header map keeps one value per exactly spelled name (the later line wins), so two
// lines spelled alike count as the later one; lines spelled differently all count.
// Every SHA-256 digest found must match; other algorithms are passed over.
struct ClaimedDigests {
    struct Claim {
        std::string header;  // the header's name as the response spelled it
        Sha256Digest digest;
    };
    std::vector<Claim> sha256;
    // Set when a digest header cannot be read: the server claimed integrity in a way
    // that cannot be checked. The text is for the user.
    std::string unreadable;
};

ClaimedDigests ReadClaimedDigests(const HeaderMap& headers);

// The failure text for a body that does not have a claimed digest; empty when every
// claimed digest matches (or none is claimed). The body is hashed only when needed.
std::string CheckClaimedDigests(const ClaimedDigests& claimed, const Sha256& sha256, const std::uint8_t* body,
                                std::size_t size);
