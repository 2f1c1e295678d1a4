#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What SimDeviceBus and quarn-sim say to each other. Each simulated Quarn is a listening
// SOCK_SEQPACKET socket named kInterfacePrefix + id in the simulator's folder; every
// message below is one record of a connection to it, so a write keeps its boundaries.
namespace sim_protocol {

inline constexpr std::string_view kInterfacePrefix = "quarn-";
inline constexpr std::string_view kPipeName = "PIPE00";

// First message of a connection: kOpen, then the endpoint, empty for the interface itself
// or a pipe name. The simulator answers whether it opened.
inline constexpr std::uint8_t kOpen = 'O';
// Each later message on a pipe: kWrite, then the write's bytes. The tag keeps an empty
// write apart from a connection that ended.
inline constexpr std::uint8_t kWrite = 'W';

// Every open and every write is answered: kAccepted or kRefused, then the count of bytes
// taken as a little-endian 32-bit number (0 for opens and refusals). A pipe open is
// answered kHeld while another connection has the pipe open: one program writes one
// Quarn at a time, as a USB device's interface is claimed by one program at a time.
inline constexpr std::uint8_t kAccepted = 'Y';
inline constexpr std::uint8_t kRefused = 'N';
inline constexpr std::uint8_t kHeld = 'B';
inline constexpr std::size_t kAnswerSize = 5;

// The largest write the simulator takes; far above the device's 2048-byte blocks and
// below what a local socket buffer holds.
inline constexpr std::size_t kMaxWrite = 64 * 1024;

struct Answer {
    bool accepted = false;
    std::uint32_t count = 0;
    bool held = false;  // refused because another connection has the pipe open
};

inline std::array<std::uint8_t, kAnswerSize> EncodeAnswer(Answer answer)
{
    return {answer.accepted ? kAccepted
            : answer.held   ? kHeld
                            : kRefused,
            static_cast<std::uint8_t>(answer.count), static_cast<std::uint8_t>(answer.count >> 8),
            static_cast<std::uint8_t>(answer.count >> 16), static_cast<std::uint8_t>(answer.count >> 24)};
}

// nullopt for anything that is not a well-formed answer.
inline std::optional<Answer> DecodeAnswer(const std::uint8_t* bytes, std::size_t length)
{
    if (length != kAnswerSize) return std::nullopt;
    if (bytes[0] != kAccepted && bytes[0] != kRefused && bytes[0] != kHeld) return std::nullopt;
    const std::uint32_t count = static_cast<std::uint32_t>(bytes[1]) | static_cast<std::uint32_t>(bytes[2]) << 8 |
                                static_cast<std::uint32_t>(bytes[3]) << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
    return Answer{bytes[0] == kAccepted, count, bytes[0] == kHeld};
}

}  // namespace sim_protocol
