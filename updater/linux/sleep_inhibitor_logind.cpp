#include "linux/sleep_inhibitor_logind.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

constexpr char kService[] = "org.freedesktop.login1";
constexpr char kPath[] = "/org/freedesktop/login1";
constexpr char kInterface[] = "org.freedesktop.login1.Manager";
// logind answers at once; a bus that does not answer must not hold up the update long.
constexpr std::uint64_t kCallTimeoutUs = 3000000;

// A private connection for each hold, used on the calling thread only and closed right
// after the call: the inhibition lives in the descriptor, not in the connection.
sd_bus* Connect(const std::string& address)
{
    sd_bus* bus = nullptr;
    if (address.empty()) return sd_bus_open_system(&bus) >= 0 ? bus : nullptr;
    if (sd_bus_new(&bus) < 0) return nullptr;
    if (sd_bus_set_address(bus, address.c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
        sd_bus_negotiate_fds(bus, 1) < 0 || sd_bus_start(bus) < 0) {
        sd_bus_unref(bus);
        return nullptr;
    }
    return bus;
}

// logind's answers when polkit does not grant this user the mode asked for.
bool Refused(const sd_bus_error& error)
{
    return sd_bus_error_has_name(&error, SD_BUS_ERROR_ACCESS_DENIED) ||
           sd_bus_error_has_name(&error, SD_BUS_ERROR_INTERACTIVE_AUTHORIZATION_REQUIRED);
}

enum class Answer {
    Granted,
    Refused,
    Failed
};

// One Inhibit call; on Granted, `fd` is a copy of the descriptor that the reply carried.
Answer Inhibit(sd_bus* bus, const char* what, const char* who, const char* why, const char* mode, int& fd)
{
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    Answer answer = Answer::Failed;
    if (sd_bus_message_new_method_call(bus, &call, kService, kPath, kInterface, "Inhibit") >= 0 &&
        sd_bus_message_append(call, "ssss", what, who, why, mode) >= 0) {
        if (sd_bus_call(bus, call, kCallTimeoutUs, &error, &reply) >= 0) {
            int descriptor = -1;
            // The reply's descriptor closes with the reply; this copy stays until release().
            if (sd_bus_message_read(reply, "h", &descriptor) >= 0 && descriptor >= 0) {
                fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
                if (fd >= 0) answer = Answer::Granted;
            }
        } else if (Refused(error)) {
            answer = Answer::Refused;
        }
    }
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    return answer;
}

}  // namespace

LogindSleepInhibitor::LogindSleepInhibitor() = default;

LogindSleepInhibitor::LogindSleepInhibitor(std::string busAddress) : m_busAddress(std::move(busAddress)) {}

LogindSleepInhibitor::~LogindSleepInhibitor()
{
    release();
}

void LogindSleepInhibitor::hold() noexcept
{
    if (m_fd >= 0) return;
    sd_bus* bus = Connect(m_busAddress);
    if (bus == nullptr) return;  // no bus: nobody to ask

    // A refusal of one mode is no reason to go without the other; anything else (no
    // logind, no answer) would fail the same way twice.
    for (const char* mode : {kMode, kFallbackMode}) {
        const Answer answer = Inhibit(bus, kWhat, kWho, kWhy, mode, m_fd);
        if (answer == Answer::Granted) m_mode = mode;
        if (answer != Answer::Refused) break;
    }
    // No logind, or a refusal of both: the update goes on without the request.
    sd_bus_flush_close_unref(bus);
}

void LogindSleepInhibitor::release() noexcept
{
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}
