#include "simulated_quarn.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "device/sim_protocol.h"

namespace {

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// True when a simulator is listening at `address`; a socket left behind by one that was
// killed refuses the connection.
bool SomeoneListens(const sockaddr_un& address)
{
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool listening = result == 0 || errno == EAGAIN;
    close(fd);
    return listening;
}

bool Answer(int fd, bool accepted, std::uint32_t count = 0)
{
    const auto bytes = sim_protocol::EncodeAnswer({accepted, count});
    // The peer reads each answer before it sends again, so there is always room; a peer
    // that lets answers pile up is dropped rather than waited for.
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
           static_cast<ssize_t>(bytes.size());
}

}  // namespace

SimulatedQuarn::SimulatedQuarn(const SimOptions& options, WriteRecord* record)
    : options_(options), record_(record), buffer_(1 + sim_protocol::kMaxWrite + 1)
{
}

SimulatedQuarn::~SimulatedQuarn()
{
    disappear();
}

bool SimulatedQuarn::makePresent(std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(options_.dir, ec);
    if (ec) {
        error = "cannot create " + options_.dir + ": " + ec.message();
        return false;
    }

    path_ = options_.dir + "/" + std::string(sim_protocol::kInterfacePrefix) + options_.id;
    sockaddr_un address;
    if (!MakeAddress(path_, address)) {
        error = path_ + " is too long for a local socket (at most " +
                std::to_string(sizeof address.sun_path - 1) + " bytes)";
        return false;
    }

    struct stat existing {};
    if (lstat(path_.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode) || SomeoneListens(address)) {
            error = path_ + " is already taken";
            return false;
        }
        unlink(path_.c_str());
    }

    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Whatever is at the path now is not ours to remove.
        error = "cannot create " + path_ + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    listenFd_ = fd;  // from here on the path is ours, and removed with it
    if (listen(listenFd_, SOMAXCONN) != 0) {
        error = "cannot listen on " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SimulatedQuarn::serve(int stopFd)
{
    std::vector<pollfd> watched;
    while (!vanished_) {
        watched.clear();
        watched.push_back({stopFd, POLLIN, 0});
        watched.push_back({listenFd_, POLLIN, 0});
        for (const Connection& connection : connections_) {
            // A stalled pipe's writes are left unread; a hang-up is still reported.
            const bool unread = options_.stall && connection.role == Role::Pipe;
            watched.push_back({connection.fd, static_cast<short>(unread ? 0 : POLLIN), 0});
        }

        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents != 0) return;

        // Connections first, by position in `watched`; accepted ones join afterwards.
        std::vector<Connection> kept;
        kept.reserve(connections_.size());
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            Connection& connection = connections_[i];
            const short events = watched[i + 2].revents;
            bool keep = true;
            if (events & POLLIN) {
                keep = handleMessage(connection);
            } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
                keep = false;
            }
            if (vanished_) return;
            if (keep) {
                kept.push_back(connection);
            } else {
                close(connection.fd);
            }
        }
        connections_.swap(kept);

        if (watched[1].revents & POLLIN) acceptConnections();
    }
}

void SimulatedQuarn::acceptConnections()
{
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;  // EAGAIN when all are in; anything else is retried on the next poll
        connections_.push_back({fd, Role::Opening, 0});
    }
}

bool SimulatedQuarn::handleMessage(Connection& connection)
{
    iovec part{buffer_.data(), buffer_.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t received = recvmsg(connection.fd, &message, 0);
    if (received < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (received == 0) return false;  // the peer closed its handle
    const auto length = static_cast<std::size_t>(received);
    const bool truncated = (message.msg_flags & MSG_TRUNC) != 0;

    switch (connection.role) {
    case Role::Opening:
        return handleOpen(connection, buffer_.data(), length);
    case Role::Pipe:
        if (buffer_[0] != sim_protocol::kWrite) return false;
        return handleWrite(connection, buffer_.data() + 1, length - 1, truncated);
    case Role::Interface:
        // Only the pipe takes writes.
        return Answer(connection.fd, false);
    case Role::Refused:
        return false;
    }
    return false;
}

bool SimulatedQuarn::handleOpen(Connection& connection, const std::uint8_t* message, std::size_t length)
{
    if (message[0] != sim_protocol::kOpen) return false;
    const std::string_view endpoint(reinterpret_cast<const char*>(message) + 1, length - 1);
    bool opens = false;
    if (endpoint.empty()) {
        opens = !options_.refuseInterface;
        connection.role = opens ? Role::Interface : Role::Refused;
    } else {
        opens = endpoint == sim_protocol::kPipeName && !options_.refusePipe;
        connection.role = opens ? Role::Pipe : Role::Refused;
    }
    return Answer(connection.fd, opens);
}

bool SimulatedQuarn::handleWrite(Connection& connection, const std::uint8_t* data, std::size_t length,
                                 bool truncated)
{
    if (truncated) return Answer(connection.fd, false);  // larger than the device takes

    if (options_.failAlways || connection.refusedAttempts < options_.failFirst) {
        ++connection.refusedAttempts;
        return Answer(connection.fd, false);
    }
    connection.refusedAttempts = 0;

    const std::size_t taken = length > options_.shortCount ? length - options_.shortCount : 0;
    if (record_ != nullptr) record_->note(data, taken);
    if (options_.writeDelayUs != 0) std::this_thread::sleep_for(std::chrono::microseconds(options_.writeDelayUs));
    const bool answered = Answer(connection.fd, true, static_cast<std::uint32_t>(taken));

    ++takenWrites_;
    if (options_.vanishAfter != 0 && takenWrites_ >= options_.vanishAfter) disappear();
    return answered;
}

void SimulatedQuarn::disappear()
{
    // Out of the folder first, so that no one finds the Quarn while it is closing.
    if (listenFd_ >= 0) {
        unlink(path_.c_str());
        close(listenFd_);
        listenFd_ = -1;
    }
    for (const Connection& connection : connections_) close(connection.fd);
    connections_.clear();
    vanished_ = true;
}
