#pragma once

#include <cstddef>
#include <cstdint>

#include "download/sha256.h"
#include "download/sha512.h"

// The digests of a body taken piece by piece as it arrives, for a body that is never held
// whole (quarn-update --save writes it to its file as it comes). Only the digests asked
// for are computed: each costs a pass over every byte.
class BodyHashing {
public:
    virtual ~BodyHashing() = default;

    // A new body begins; the digests it needs.
    virtual void begin(bool sha256, bool sha512) = 0;
    // The next bytes of the body, in order.
    virtual void add(const std::uint8_t* data, std::size_t size) = 0;
    // Once every byte is added: the digests asked for in begin(), the same on every call.
    virtual Sha256Digest sha256() = 0;
    virtual Sha512Digest sha512() = 0;
};
