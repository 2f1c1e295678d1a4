#include "download/socket_arrivals_linux.h"

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

std::optional<std::uint64_t> BytesReceivedOnSocket(int socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    // Older kernels fill a shorter record without the count.
    if (size < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received) return std::nullopt;
    return info.tcpi_bytes_received;
}

bool WakeOnceArrived(int socket, std::size_t bytes)
{
    const int lowWater = static_cast<int>(bytes);
    return setsockopt(socket, SOL_SOCKET, SO_RCVLOWAT, &lowWater, sizeof lowWater) == 0;
}
