#pragma once

// What the device-write benchmarks share: one message to a quarn-sim and its answer, as the
// plainest writer sends it, and a notifier that keeps only the write's outcome.
#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

#include "core/notifications.h"
#include "device/sim_protocol.h"

namespace bench {

// Sends `tag` and `length` bytes as one message and awaits the answer; true when the
// simulator took it.
inline bool SendAndAwait(int fd, std::uint8_t tag, const std::uint8_t* data, std::size_t length)
{
    iovec parts[2] = {{&tag, 1}, {const_cast<std::uint8_t*>(data), length}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = length > 0 ? 2 : 1;
    if (sendmsg(fd, &message, MSG_NOSIGNAL) < 0) return false;
    std::uint8_t answer[sim_protocol::kAnswerSize];
    const ssize_t got = recv(fd, answer, sizeof answer, 0);
    const auto decoded = sim_protocol::DecodeAnswer(answer, got < 0 ? 0 : static_cast<std::size_t>(got));
    return decoded && decoded->accepted;
}

// Keeps the UpdateResult the write completed with (0xffffffff until it completes).
class OutcomeNotifier : public Notifier {
public:
    std::uint32_t result = 0xffffffff;
    bool send(Notification notification, std::uint32_t value) override
    {
        if (notification == Notification::UpdateComplete) result = value;
        return true;
    }
    void showMessage(const texts::Message&) override {}
};

}  // namespace bench
