#include "device/device_bus_sim.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "core/texts.h"
#include "device/sim_protocol.h"

namespace {

std::string WithoutTrailingSlashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// This user, or root: no one else's simulated Quarn is given an update.
bool TrustedOwner(uid_t owner)
{
    return owner == geteuid() || owner == 0;
}

// Why a folder with `info` cannot hold trusted simulated Quarns; empty when it can.
// Another user who could put a socket into it could receive the update.
texts::Message FolderTrustProblem(const std::string& folder, const struct stat& info)
{
    if (!TrustedOwner(info.st_uid))
        return texts::Message(texts::kSimFolderNotOwned, {folder, std::to_string(info.st_uid)});
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return texts::Message(texts::kSimFolderWritable, {folder, texts::Message::Outside(mode)});
    }
    return {};
}

texts::Message QuarnTrustProblem(const std::string& path, uid_t owner)
{
    if (TrustedOwner(owner)) return {};
    return texts::Message(texts::kSimQuarnNotOwned, {path, std::to_string(owner)});
}

// The socket's owner, when the entry is a socket (a link to one is not).
std::optional<uid_t> SocketOwner(int dirFd, const dirent& entry)
{
    if (entry.d_type != DT_SOCK && entry.d_type != DT_UNKNOWN) return std::nullopt;
    struct stat info {};
    if (fstatat(dirFd, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(info.st_mode)) return std::nullopt;
    return info.st_uid;
}

// Bounds every send and receive on `fd` by `timeout`; the calls then block at most that
// long and report EAGAIN instead of waiting for ever. Connecting is bounded by the send
// time-out too.
timeval Limit(std::chrono::milliseconds timeout)
{
    // A zero time-out would mean no bound at all.
    const long long ms = std::max<long long>(timeout.count(), 1);
    return {static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

bool BoundWaits(int fd, std::chrono::milliseconds timeout)
{
    const timeval limit = Limit(timeout);
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// Bounds each receive on `fd` by `timeout` instead.
bool BoundReceives(int fd, std::chrono::milliseconds timeout)
{
    const timeval limit = Limit(timeout);
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

// The simulator's answer to the last message, or nullopt when none came in time, the
// connection ended or the answer is malformed.
std::optional<sim_protocol::Answer> AwaitAnswer(int fd)
{
    for (;;) {
        std::uint8_t bytes[sim_protocol::kAnswerSize + 1];
        const ssize_t received = recv(fd, bytes, sizeof bytes, 0);
        if (received >= 0) return sim_protocol::DecodeAnswer(bytes, static_cast<std::size_t>(received));
        if (errno != EINTR) return std::nullopt;
    }
}

// Sends one whole message. Fails when it cannot be sent in time or the connection has
// ended.
bool SendMessage(int fd, const msghdr& message)
{
    for (;;) {
        if (sendmsg(fd, &message, MSG_NOSIGNAL) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or `deadline` has passed; false on the deadline.
bool AwaitReady(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready > 0) return true;  // ready, or hung up: the call that follows tells which
        if (ready < 0 && errno != EINTR) return true;
    }
}

bool IsDescriptor(DeviceHandle handle)
{
    return handle >= 0 && handle <= INT_MAX;
}

}  // namespace

std::string DefaultSimDir()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return WithoutTrailingSlashes(runtime) + "/quarn-sim";
    return "/tmp/quarn-sim-" + std::to_string(getuid());
}

SimDeviceBus::SimDeviceBus(std::string folder, std::chrono::milliseconds timeout, std::chrono::milliseconds writeStall)
    : m_folder(WithoutTrailingSlashes(std::move(folder))), m_timeout(timeout),
      m_writeStall(std::max(writeStall, std::chrono::milliseconds(1)))
{}

texts::Message SimFolderProblem(const std::string& folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return {};  // nothing there: nothing to trust
    return FolderTrustProblem(folder, info);
}

std::vector<std::string> SimDeviceBus::trustedNames()
{
    std::vector<std::string> names;
    texts::Message untrusted;  // why a Quarn there is not offered
    const int folder = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = nullptr;
    struct stat info {};
    if (folder < 0) {
        // No folder means no simulator has ever run there: nothing is attached.
    } else if (fstat(folder, &info) != 0 || !(untrusted = FolderTrustProblem(m_folder, info)).empty() ||
               (dir = fdopendir(folder)) == nullptr) {
        ::close(folder);
    } else {
        while (const dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (!name.starts_with(sim_protocol::kInterfacePrefix)) continue;
            // An id is one word: a name with a space or a backslash is not offered.
            if (name.find_first_of("\\ \t\n") != std::string_view::npos) continue;
            const std::optional<uid_t> owner = SocketOwner(dirfd(dir), *entry);
            if (!owner) continue;
            const std::string path = m_folder + "/" + std::string(name);
            if (texts::Message problem = QuarnTrustProblem(path, *owner); !problem.empty()) {
                untrusted = std::move(problem);
                continue;
            }
            names.emplace_back(name);
        }
        closedir(dir);
        // Directory order changes as simulators come and go; the search order must not.
        std::sort(names.begin(), names.end());
    }
    const std::lock_guard lock(m_mutex);
    // Told only while no Quarn is offered: a trusted one beside it is simply used.
    m_listingProblem = names.empty() ? std::move(untrusted) : texts::Message();
    return names;
}

std::vector<PresentQuarn> SimDeviceBus::presentQuarns(std::size_t most)
{
    std::vector<PresentQuarn> quarns;
    for (const std::string& name : trustedNames()) {
        if (quarns.size() >= most) break;
        // A simulator that does not answer an open of the device itself is not attached.
        const int fd = connectAndOpen(name, {});
        if (fd < 0) continue;
        ::close(fd);
        quarns.push_back({DevicePath(name), m_folder + "/" + name, {}});
    }
    return quarns;
}

DeviceHandle SimDeviceBus::open(const DevicePath& quarn)
{
    {
        const std::lock_guard lock(m_mutex);
        m_accessProblem = {};
        m_heldByAnotherProgram = false;
    }
    // Only a simulator the folder offers is opened: the folder's trust is checked again.
    const std::vector<std::string> names = trustedNames();
    if (std::find(names.begin(), names.end(), quarn.text()) == names.end()) return kInvalidHandle;
    const int fd = connectAndOpen(quarn.text(), sim_protocol::kPipeName);
    if (fd < 0) return kInvalidHandle;
    // On the pipe the answer to a write is awaited for the write stall time: a busy Quarn
    // answers late.
    if (!BoundReceives(fd, m_writeStall)) {
        ::close(fd);
        return kInvalidHandle;
    }
    return fd;
}

int SimDeviceBus::connectAndOpen(const std::string& name, std::string_view endpoint)
{
    {
        const std::lock_guard lock(m_mutex);
        m_accessProblem = {};
        m_heldByAnotherProgram = false;
    }
    const std::string socketPath = m_folder + "/" + name;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.empty() || socketPath.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, socketPath.data(), socketPath.size());

    // Every wait is bounded: a simulator that stops answering must not hold up the
    // window's once-a-second check or the worker longer than the time-out.
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (!BoundWaits(fd, m_timeout)) {
        ::close(fd);
        return -1;
    }

    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM) {
            const std::lock_guard lock(m_mutex);
            m_accessProblem = texts::Message(texts::kNoAccessToSimulator, {socketPath, texts::Message::Outside(std::strerror(error))});
        }
        ::close(fd);
        return -1;
    }

    // The program that serves the socket must be this user's or root's as well: the
    // socket's file may have been put there by one who may not write the folder now.
    ucred peer{};
    socklen_t peerSize = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) != 0) {
        ::close(fd);
        return -1;
    }
    if (!TrustedOwner(peer.uid)) {
        const std::lock_guard lock(m_mutex);
        m_accessProblem = QuarnTrustProblem(socketPath, peer.uid);
        ::close(fd);
        return -1;
    }

    std::uint8_t tag = sim_protocol::kOpen;
    iovec parts[2] = {{&tag, 1}, {const_cast<char*>(endpoint.data()), endpoint.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = endpoint.empty() ? 1 : 2;
    if (!SendMessage(fd, message)) {
        ::close(fd);
        return -1;
    }
    const std::optional<sim_protocol::Answer> answer = AwaitAnswer(fd);
    if (!answer || !answer->accepted) {
        if (answer && answer->held) {
            const std::lock_guard lock(m_mutex);
            m_heldByAnotherProgram = true;
        }
        ::close(fd);
        return -1;
    }
    return fd;
}

WriteOutcome SimDeviceBus::write(DeviceHandle handle, const std::uint8_t* data, std::uint32_t length)
{
    if (!IsDescriptor(handle)) return {WriteStatus::Gone, 0};
    if (length > sim_protocol::kMaxWrite || (data == nullptr && length > 0)) return {WriteStatus::Failed, 0};
    const int fd = static_cast<int>(handle);
    // A busy Quarn takes its time to answer; only one that has answered nothing for the
    // write stall time has stopped. A closed connection means it is gone.
    const Clock::time_point deadline = Clock::now() + m_writeStall;

    std::uint8_t tag = sim_protocol::kWrite;
    iovec parts[2] = {{&tag, 1}, {const_cast<std::uint8_t*>(data), length}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = length > 0 ? 2 : 1;
    bool sendWaited = false;
    for (;;) {
        if (sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT) >= 0) break;
        if (errno == EINTR) continue;
        if (errno == EMSGSIZE) return {WriteStatus::Failed, 0};  // a write the socket can never carry
        if (errno != EAGAIN && errno != EWOULDBLOCK) return {WriteStatus::Gone, 0};
        sendWaited = true;
        if (!AwaitReady(fd, POLLOUT, deadline)) return {WriteStatus::Stalled, 0};
    }

    // The receive itself is bounded by the write stall time (set when the pipe opened);
    // after a wait to send, only what is left of that time is given to the answer.
    if (sendWaited && !AwaitReady(fd, POLLIN, deadline)) return {WriteStatus::Stalled, 0};
    std::uint8_t bytes[sim_protocol::kAnswerSize + 1];
    ssize_t received = 0;
    do {
        received = recv(fd, bytes, sizeof bytes, 0);
    } while (received < 0 && errno == EINTR);
    if (received < 0) return {errno == EAGAIN || errno == EWOULDBLOCK ? WriteStatus::Stalled : WriteStatus::Gone, 0};
    const std::optional<sim_protocol::Answer> answer =
        sim_protocol::DecodeAnswer(bytes, static_cast<std::size_t>(received));
    if (!answer) return {WriteStatus::Gone, 0};
    if (!answer->accepted) return {WriteStatus::Failed, 0};
    // A device claiming more than it was given is not behaving; nothing it says can be trusted.
    if (answer->count > length) return {WriteStatus::Gone, 0};
    return {WriteStatus::Written, answer->count};
}

void SimDeviceBus::close(DeviceHandle handle)
{
    if (IsDescriptor(handle)) ::close(static_cast<int>(handle));
}

void SimDeviceBus::sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

texts::Message SimDeviceBus::accessProblem() const
{
    const std::lock_guard lock(m_mutex);
    return m_listingProblem.empty() ? m_accessProblem : m_listingProblem;
}

bool SimDeviceBus::heldByAnotherProgram() const
{
    const std::lock_guard lock(m_mutex);
    return m_heldByAnotherProgram;
}
