// A stand-in for systemd-logind's Inhibit call on a private D-Bus bus, for the tests of the
// logind sleep inhibitor. It hands out the write end of a pipe as the inhibitor's file
// descriptor and reports on standard output, one line each:
//   READY                      the service name is taken
//   INHIBIT what|who|why|mode  a call arrived
//   RELEASED                   every copy of a descriptor it handed out has been closed
//   REFUSED                    a call was answered with an error
// Usage: fake_logind ADDRESS [--refuse | --refuse-block]
//   --refuse        every call is refused as polkit refuses it: access denied
//   --refuse-block  a call for mode "block" is refused as polkit refuses an
//                   unprivileged user: interactive authorization required
#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct State {
    bool refuse = false;
    bool refuseBlock = false;
    std::vector<int> handedOut;  // read ends of the pipes whose write ends were handed out
};

void Say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int Inhibit(sd_bus_message* call, void* data, sd_bus_error* error)
{
    auto& state = *static_cast<State*>(data);
    const char* what = nullptr;
    const char* who = nullptr;
    const char* why = nullptr;
    const char* mode = nullptr;
    const int read = sd_bus_message_read(call, "ssss", &what, &who, &why, &mode);
    if (read < 0) return read;
    std::printf("INHIBIT %s|%s|%s|%s\n", what, who, why, mode);
    std::fflush(stdout);
    if (state.refuse) {
        Say("REFUSED");
        return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED, "Permission denied");
    }
    if (state.refuseBlock && std::strcmp(mode, "block") == 0) {
        Say("REFUSED");
        return sd_bus_error_set(error, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED,
                                "Interactive authentication required.");
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return sd_bus_error_set_errno(error, errno);
    state.handedOut.push_back(ends[0]);
    // The reply carries a copy; once ours is closed the caller holds the only one.
    const int replied = sd_bus_reply_method_return(call, "h", ends[1]);
    close(ends[1]);
    return replied;
}

const sd_bus_vtable kManager[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ssss", "h", Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) return 64;
    State state;
    state.refuse = argc > 2 && std::strcmp(argv[2], "--refuse") == 0;
    state.refuseBlock = argc > 2 && std::strcmp(argv[2], "--refuse-block") == 0;

    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0 || sd_bus_set_address(bus, argv[1]) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_negotiate_fds(bus, 1) < 0 || sd_bus_start(bus) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", kManager,
                                 &state) < 0 ||
        sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0) {
        std::fprintf(stderr, "fake_logind: could not serve on %s\n", argv[1]);
        return 1;
    }
    Say("READY");

    while (true) {
        int processed;
        while ((processed = sd_bus_process(bus, nullptr)) > 0) {}
        if (processed < 0) return 1;  // the bus went away

        std::vector<pollfd> fds = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0}};
        for (const int fd : state.handedOut) fds.push_back({fd, POLLIN, 0});
        if (poll(fds.data(), fds.size(), 100) < 0) return 1;
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            char byte;
            if (::read(fds[i].fd, &byte, 1) > 0) continue;
            close(fds[i].fd);
            std::erase(state.handedOut, fds[i].fd);
            Say("RELEASED");
        }
    }
}
