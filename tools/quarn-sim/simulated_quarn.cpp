#include "simulated_quarn.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>

#include "device/device_bus_sim.h"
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

bool Answer(int fd, bool accepted, std::uint32_t count = 0, bool held = false)
{
    const auto bytes = sim_protocol::EncodeAnswer({accepted, count, held});
    // The peer reads each answer before it sends again, so there is always room; a peer
    // that lets answers pile up is dropped rather than waited for.
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(bytes.size());
}

// True when the peer of a connection has closed its end.
bool PeerGone(int fd)
{
    pollfd entry{fd, 0, 0};
    return poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace

SimulatedQuarn::SimulatedQuarn(const SimOptions& options, WriteRecord* record)
    : m_options(options), m_record(record), m_buffer(1 + sim_protocol::kMaxWrite + 1)
{}

SimulatedQuarn::~SimulatedQuarn()
{
    disappear();
}

bool SimulatedQuarn::makePresent(std::string& error)
{
    std::error_code ec;
    const bool created = std::filesystem::create_directories(m_options.dir, ec);
    if (ec) {
        error = "cannot create " + m_options.dir + ": " + ec.message();
        return false;
    }
    // The updater reaches only a Quarn in a folder that no one else may write to: a folder
    // made here is made so whatever the umask, and one found here must be so already.
    if (created) {
        std::filesystem::permissions(m_options.dir,
                                     std::filesystem::perms::group_write | std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove, ec);
    }
    // The simulator, a tool for developers, speaks English.
    if (const texts::Message problem = SimFolderProblem(m_options.dir); !problem.empty()) {
        error = problem.english();
        return false;
    }

    m_path = m_options.dir + "/" + std::string(sim_protocol::kInterfacePrefix) + m_options.id;
    sockaddr_un address;
    if (!MakeAddress(m_path, address)) {
        error = m_path + " is too long for a local socket (at most " + std::to_string(sizeof address.sun_path - 1) +
                " bytes)";
        return false;
    }

    struct stat existing {};
    if (lstat(m_path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode) || SomeoneListens(address)) {
            error = m_path + " is already taken";
            return false;
        }
        unlink(m_path.c_str());
    }

    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Whatever is at the path now is not ours to remove.
        error = "cannot create " + m_path + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    m_listenFd = fd;  // from here on the path is ours, and removed with it
    if (listen(m_listenFd, SOMAXCONN) != 0) {
        error = "cannot listen on " + m_path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void SimulatedQuarn::serve(int stopFd)
{
    std::vector<pollfd> watched;
    while (!m_vanished) {
        watched.clear();
        watched.push_back({stopFd, POLLIN, 0});
        watched.push_back({m_listenFd, POLLIN, 0});
        for (const Connection& connection : m_connections) {
            // A stalled pipe's writes are left unread, and so is a pipe whose write is
            // held off; a hang-up is still reported.
            const bool unread = (m_options.stall && connection.role == Role::Pipe) || connection.held;
            watched.push_back({connection.fd, static_cast<short>(unread ? 0 : POLLIN), 0});
        }

        if (poll(watched.data(), watched.size(), pollTimeoutMs()) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents != 0) return;
        const Clock::time_point now = Clock::now();

        // Connections first, by position in `watched`; accepted ones join afterwards.
        std::vector<Connection> kept;
        kept.reserve(m_connections.size());
        for (std::size_t i = 0; i < m_connections.size(); ++i) {
            Connection& connection = m_connections[i];
            const short events = watched[i + 2].revents;
            bool keep = true;
            if (events & POLLIN) {
                keep = handleMessage(connection);
            } else if (events & (POLLHUP | POLLERR | POLLNVAL)) {
                keep = false;  // a held write whose writer gave up is never taken
            } else if (connection.held && now >= connection.held->until) {
                const HeldWrite write = std::move(*connection.held);
                connection.held.reset();
                keep = handleWrite(connection, write.data.data(), write.data.size(), write.truncated);
            }
            if (m_vanished) return;
            if (keep) {
                kept.push_back(std::move(connection));
            } else {
                close(connection.fd);
            }
        }
        m_connections.swap(kept);

        if (watched[1].revents & POLLIN) acceptConnections();
    }
}

int SimulatedQuarn::pollTimeoutMs() const
{
    std::optional<Clock::time_point> due;
    for (const Connection& connection : m_connections) {
        if (connection.held && (!due || connection.held->until < *due)) due = connection.held->until;
    }
    if (!due) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

bool SimulatedQuarn::busyAt(std::uint32_t writeNumber) const
{
    if (m_options.busyMs == 0) return false;
    return m_options.busyEvery == 0 ? writeNumber == 1 : writeNumber % m_options.busyEvery == 0;
}

bool SimulatedQuarn::shortAt(std::uint32_t writeNumber) const
{
    if (m_options.shortCount == 0) return false;
    return m_options.shortEvery == 0 || writeNumber % m_options.shortEvery == 0;
}

bool SimulatedQuarn::pipeHeldBesides(const Connection& asking) const
{
    for (const Connection& connection : m_connections) {
        // A holder that has just closed its end, not yet seen by the loop, holds nothing.
        if (&connection != &asking && connection.role == Role::Pipe && !PeerGone(connection.fd)) return true;
    }
    return false;
}

void SimulatedQuarn::acceptConnections()
{
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;  // EAGAIN when all are in; anything else is retried on the next poll
        m_connections.push_back({fd, Role::Opening, 0, std::nullopt});
    }
}

bool SimulatedQuarn::handleMessage(Connection& connection)
{
    iovec part{m_buffer.data(), m_buffer.size()};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t received = recvmsg(connection.fd, &message, 0);
    if (received < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (received == 0) return false;  // the peer closed its handle
    const auto length = static_cast<std::size_t>(received);
    const bool truncated = (message.msg_flags & MSG_TRUNC) != 0;

    switch (connection.role) {
    case Role::Opening: return handleOpen(connection, m_buffer.data(), length);
    case Role::Pipe:
        if (m_buffer[0] != sim_protocol::kWrite) return false;
        if (busyAt(++m_receivedWrites)) {
            // Busy: the write is answered only once the time is up, while everything
            // else (presence checks, other openers) is still served.
            connection.held = HeldWrite{
                Clock::now() + std::chrono::milliseconds(m_options.busyMs),
                std::vector<std::uint8_t>(m_buffer.begin() + 1, m_buffer.begin() + static_cast<std::ptrdiff_t>(length)),
                truncated};
            return true;
        }
        return handleWrite(connection, m_buffer.data() + 1, length - 1, truncated);
    case Role::Interface:
        // Only the pipe takes writes.
        return Answer(connection.fd, false);
    case Role::Refused: return false;
    }
    return false;
}

bool SimulatedQuarn::handleOpen(Connection& connection, const std::uint8_t* message, std::size_t length)
{
    if (message[0] != sim_protocol::kOpen) return false;
    const std::string_view endpoint(reinterpret_cast<const char*>(message) + 1, length - 1);
    bool opens = false;
    if (endpoint.empty()) {
        opens = !m_options.refuseInterface;
        connection.role = opens ? Role::Interface : Role::Refused;
    } else {
        opens = endpoint == sim_protocol::kPipeName && !m_options.refusePipe;
        // One program writes the Quarn at a time: a second open of the pipe is refused
        // for as long as the first is open, as the kernel refuses a second claim of a
        // USB interface. The refusal is the device's own, whoever the opener is.
        if (opens && pipeHeldBesides(connection)) {
            connection.role = Role::Refused;
            return Answer(connection.fd, false, 0, true);
        }
        connection.role = opens ? Role::Pipe : Role::Refused;
    }
    return Answer(connection.fd, opens);
}

bool SimulatedQuarn::handleWrite(Connection& connection, const std::uint8_t* data, std::size_t length, bool truncated)
{
    if (truncated) return Answer(connection.fd, false);  // larger than the device takes

    if (m_options.failAlways || connection.refusedAttempts < m_options.failFirst) {
        ++connection.refusedAttempts;
        return Answer(connection.fd, false);
    }
    connection.refusedAttempts = 0;

    // One pipe is open at a time and each write waits for its answer, so the write being
    // answered is the last one received.
    const std::size_t shortBy = shortAt(m_receivedWrites) ? m_options.shortCount : 0;
    const std::size_t taken = length > shortBy ? length - shortBy : 0;
    // A write answered with nothing taken brought the Quarn nothing to record.
    if (m_record != nullptr && taken > 0) m_record->note(data, taken);
    if (m_options.writeDelayUs != 0) std::this_thread::sleep_for(std::chrono::microseconds(m_options.writeDelayUs));
    const bool answered = Answer(connection.fd, true, static_cast<std::uint32_t>(taken));

    ++m_takenWrites;
    if (m_options.vanishAfter != 0 && m_takenWrites >= m_options.vanishAfter) disappear();
    return answered;
}

void SimulatedQuarn::disappear()
{
    // Out of the folder first, so that no one finds the Quarn while it is closing.
    if (m_listenFd >= 0) {
        unlink(m_path.c_str());
        close(m_listenFd);
        m_listenFd = -1;
    }
    for (const Connection& connection : m_connections) close(connection.fd);
    m_connections.clear();
    m_vanished = true;
}
