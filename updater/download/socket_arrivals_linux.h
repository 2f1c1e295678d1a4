#pragma once

#include <cstdint>
#include <optional>

// How many bytes the connected TCP socket `socket` has received so far, as the kernel
// counts them (whole or not, head or body, before anything reads them); nullopt when the
// kernel does not say. Lets a stall be told from a trickle one byte at a time, which a
// count of complete header lines or body pieces cannot.
std::optional<std::uint64_t> BytesReceivedOnSocket(int socket);
