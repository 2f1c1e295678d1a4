// quarn-kernel-gadget: a Quarn on the guest's USB gadget stack (dummy_hcd, FunctionFS), for
// the kernel USB tests. It tells FunctionFS the Quarn's interface on ep0, then reads its
// OUT endpoint one packet at a time and appends every byte to the record, so that the
// record is exactly the byte stream the host moved. A read as long as a packet always
// completes; a longer one would wait for more when a block ends on a packet boundary,
// with nothing to end it. Busy, halted, stopped and unplugged Quarns are made by not
// reading, or by acting, at a given count of bytes received.
#include <fcntl.h>
#include <linux/usb/functionfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ffs_descriptors.h"
#include "gadget_options.h"

namespace {

// One line of what the Quarn does, after the time since boot (as /proc/uptime counts it),
// so that the host can set it beside the updater's times.
void Say(const std::string& line)
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    std::printf("%lld.%03ld %s\n", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000, line.c_str());
    std::fflush(stdout);
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

const char* EventName(int type)
{
    switch (type) {
    case FUNCTIONFS_BIND: return "bind";
    case FUNCTIONFS_UNBIND: return "unbind";
    case FUNCTIONFS_ENABLE: return "enable";
    case FUNCTIONFS_DISABLE: return "disable";
    case FUNCTIONFS_SETUP: return "setup";
    case FUNCTIONFS_SUSPEND: return "suspend";
    case FUNCTIONFS_RESUME: return "resume";
    }
    return "unknown";
}

// Whether the host has configured the Quarn: its endpoints are enabled.
class Enabled {
public:
    void set(bool enabled)
    {
        const std::lock_guard lock(m_mutex);
        m_enabled = enabled;
        m_changed.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_enabled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_enabled = false;
};

// Reports ep0's events. The Quarn answers no request of its own: one that reaches it is
// refused with a stall, made by transferring the opposite way to the request.
void ServeEp0(int ep0, Enabled& enabled)
{
    for (;;) {
        usb_functionfs_event event{};
        const ssize_t got = read(ep0, &event, sizeof event);
        if (got < 0 && errno == EINTR) continue;
        if (got != static_cast<ssize_t>(sizeof event)) return;
        Say(std::string("event ") + EventName(event.type));
        if (event.type == FUNCTIONFS_ENABLE) enabled.set(true);
        if (event.type == FUNCTIONFS_DISABLE) enabled.set(false);
        if (event.type != FUNCTIONFS_SETUP) continue;
        char none = 0;
        if (event.u.setup.bRequestType & 0x80) {
            [[maybe_unused]] const ssize_t stalled = read(ep0, &none, 0);
        } else {
            [[maybe_unused]] const ssize_t stalled = write(ep0, &none, 0);
        }
    }
}

class OutEndpointReader {
public:
    OutEndpointReader(const GadgetOptions& options, int endpoint, int record)
        : m_options(options), m_endpoint(endpoint), m_record(record), m_packet(options.packetSize)
    {}

    // Nothing is read or done before the host has configured the Quarn, so that a busy
    // spell at offset 0 is one that the host's first transfer meets.
    [[noreturn]] void run(Enabled& enabled)
    {
        enabled.wait();
        for (;;) {
            act();
            const ssize_t got = read(m_endpoint, m_packet.data(), m_packet.size());
            if (got < 0) {
                // Disabled or unbound: the next read waits until the endpoint is enabled again.
                if (errno != EINTR) Say("read error " + std::string(std::strerror(errno)) + " at " + at());
                if (errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            if (!WriteAll(m_record, m_packet.data(), static_cast<std::size_t>(got))) Say("record not written");
            m_received += static_cast<std::uint64_t>(got);
        }
    }

private:
    std::string at() const { return std::to_string(m_received); }

    // Whether the action set for `offset` is due; each one happens once.
    bool due(std::optional<std::uint64_t>& offset)
    {
        if (!offset || m_received < *offset) return false;
        offset.reset();
        return true;
    }

    void act()
    {
        if (due(m_options.holdAt)) {
            Say("holding at " + at());
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.holdMs));
            Say("reading again at " + at());
        }
        if (due(m_options.haltAt)) {
            // FunctionFS halts an endpoint that is written against its direction.
            char none = 0;
            const ssize_t halted = write(m_endpoint, &none, 1);
            Say((halted < 0 && errno == EBADMSG ? "halted at " : "not halted at ") + at());
        }
        if (due(m_options.unplugAt)) {
            const int udc = open(m_options.udcFile.c_str(), O_WRONLY | O_CLOEXEC);
            const bool unplugged = udc >= 0 && WriteAll(udc, reinterpret_cast<const std::uint8_t*>("\n"), 1);
            if (udc >= 0) close(udc);
            Say((unplugged ? "unplugged at " : "not unplugged at ") + at());
        }
        if (due(m_options.stopAt)) {
            Say("stopped at " + at());
            for (;;) pause();
        }
    }

    GadgetOptions m_options;
    int m_endpoint;
    int m_record;
    std::vector<std::uint8_t> m_packet;
    std::uint64_t m_received = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<GadgetOptions> options =
        ParseGadgetOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "quarn-kernel-gadget: %s\n%s", error.c_str(), GadgetUsage().c_str());
        return 64;
    }
    const int ep0 = open((options->ffsDir + "/ep0").c_str(), O_RDWR | O_CLOEXEC);
    if (ep0 < 0) {
        std::perror("quarn-kernel-gadget: ep0");
        return 1;
    }
    const std::vector<std::uint8_t> descriptors = FunctionDescriptors(options->layout);
    const std::vector<std::uint8_t> strings = FunctionStrings();
    if (!WriteAll(ep0, descriptors.data(), descriptors.size()) || !WriteAll(ep0, strings.data(), strings.size())) {
        std::perror("quarn-kernel-gadget: descriptors");
        return 1;
    }
    const int record = open(options->recordFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const std::string out = options->ffsDir + "/" + OutEndpointFile(options->layout);
    // Written against its direction only to halt it.
    const int endpoint = open(out.c_str(), O_RDWR | O_CLOEXEC);
    if (record < 0 || endpoint < 0) {
        std::perror("quarn-kernel-gadget: record or endpoint");
        return 1;
    }
    Say("ready");
    static Enabled enabled;
    std::thread(ServeEp0, ep0, std::ref(enabled)).detach();
    OutEndpointReader(*options, endpoint, record).run(enabled);
}
