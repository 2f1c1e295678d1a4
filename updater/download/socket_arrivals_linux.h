#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// How many bytes the connected TCP socket `socket` has received so far, as the kernel
// counts them (whole or not, head or body, before anything reads them); nullopt when the
// kernel does not say. Lets a stall be told from a trickle one byte at a time, which a
// count of complete header lines or body pieces cannot.
std::optional<std::uint64_t> BytesReceivedOnSocket(int socket);

// Makes the connected TCP socket `socket` count as readable only once `bytes` have arrived
// (or the peer has closed): a reader that waits for it then wakes once for many small
// sends instead of once for each. False if the kernel refused.
bool WakeOnceArrived(int socket, std::size_t bytes);
