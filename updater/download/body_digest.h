#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/message.h"
#include "download/header_map.h"
#include "download/sha256.h"
#include "download/sha512.h"

// The digests of the body that a response claims, from the standard digest headers:
// Repr-Digest and Content-Digest (`sha-256=:BASE64:`, a structured-field dictionary whose
// values are byte sequences) and the older Digest (`SHA-256=BASE64`, a list of
// algorithm=value pairs, the algorithm in any letter case).
//
// Header names are looked up without regard to letter case, as HTTP defines them. The
// header map keeps one value per exactly spelled name (the later line wins), so two
// lines spelled alike count as the later one; lines spelled differently all count.
// SHA-256 and SHA-512 digests are checked: every one found must match. A digest in any
// other algorithm (md5, sha, crc32c...) cannot be checked here; it is never passed over in
// silence: the user is told which header gave it (UncheckedDigestTexts).
struct ClaimedDigests {
    template <typename Digest>
    struct Claim {
        std::string header;  // the header's name as the response spelled it
        Digest digest;
    };
    std::vector<Claim<Sha256Digest>> sha256;
    std::vector<Claim<Sha512Digest>> sha512;
    // The algorithms of the digests that are not checked, as the response spelled them,
    // each with the header that gave it.
    struct Unchecked {
        std::string header;
        std::string algorithm;
    };
    std::vector<Unchecked> unchecked;
    // Set when a digest header cannot be read: the server claimed integrity in a way
    // that cannot be checked. The text is for the user.
    texts::Message unreadable;
};

ClaimedDigests ReadClaimedDigests(const HeaderMap& headers);

// What the update's bytes are checked against, besides the digests the server claims.
struct DigestChecks {
    const Sha256& sha256;
    // Checks the SHA-512 digests the server claims; without it they count as unchecked.
    const Sha512* sha512 = nullptr;
    // The digest the user gave (quarn-update --sha256): the update must have it.
    std::optional<Sha256Digest> pinnedSha256;
};

// The failure text for a body that does not have a claimed digest, or the pinned one;
// empty when every digest that can be checked matches (or there is none). The body is
// hashed only when needed, and with each algorithm at most once.
texts::Message CheckDigests(const ClaimedDigests& claimed, const DigestChecks& checks, const std::uint8_t* body,
                            std::size_t size);

// Which digests of a body CheckDigests needs, for a body hashed as it arrives.
struct NeededDigests {
    bool sha256 = false;
    bool sha512 = false;
};
NeededDigests DigestsToCheck(const ClaimedDigests& claimed, const DigestChecks& checks);

// The same check against the body's digests as they were computed (those DigestsToCheck
// names; the others are not looked at).
texts::Message CheckDigests(const ClaimedDigests& claimed, const DigestChecks& checks,
                            const std::optional<Sha256Digest>& sha256, const std::optional<Sha512Digest>& sha512);

// What the user is told of the claimed digests that were not checked, one text per header
// that gives any: its name and the algorithms. SHA-512 counts as unchecked when
// `sha512Checked` is false.
std::vector<texts::Message> UncheckedDigestTexts(const ClaimedDigests& claimed, bool sha512Checked);
