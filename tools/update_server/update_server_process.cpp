#include "update_server_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {

constexpr int kStartTimeoutMs = 30000;  // a proxy started as a peer may take long on a busy machine

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 0xF];
        }
    }
    return encoded;
}

}  // namespace

UpdateServerProcess::UpdateServerProcess(const std::string& python, const std::string& script,
                                         const std::vector<std::string>& arguments)
{
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");

    std::vector<std::string> words = {python, script, "--exit-with-parent"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const int spawned = posix_spawnp(&m_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        m_pid = -1;
        throw std::runtime_error("could not start " + python + ": " + std::strerror(spawned));
    }

    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&fd, 1, kStartTimeoutMs) == 1) {
        char buffer[64];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const long port = std::strtol(line.c_str(), nullptr, 10);
    if (line.find('\n') == std::string::npos || port <= 0 || port > 65535) {
        stop();
        throw std::runtime_error("the update server did not start: " + script);
    }
    m_port = static_cast<std::uint16_t>(port);
}

UpdateServerProcess::~UpdateServerProcess()
{
    stop();
}

void UpdateServerProcess::stop()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

std::string UpdateServerProcess::server() const
{
    return "127.0.0.1:" + std::to_string(m_port);
}

void UpdateServerProcess::setScenario(const std::string& name, const std::string& text, long long size)
{
    std::string target = "/_scenario?name=" + PercentEncode(name);
    if (!text.empty()) target += "&text=" + PercentEncode(text);
    if (size >= 0) target += "&size=" + std::to_string(size);
    control(target);
}

void UpdateServerProcess::setRedirect(const std::string& name, const std::string& location)
{
    control("/_scenario?name=" + PercentEncode(name) + "&location=" + PercentEncode(location));
}

void UpdateServerProcess::release()
{
    control("/_release");
}

std::string UpdateServerProcess::lastRequest()
{
    return control("/_last_request");
}

int UpdateServerProcess::requestCount()
{
    return std::stoi(control("/_request_count"));
}

// A plain HTTP/1.0 exchange on a socket of its own, so that steering the server never
// goes through the HTTP layer under test.
std::string UpdateServerProcess::control(const std::string& target)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + target + " HTTP/1.0\r\n\r\n";
        if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t n;
            while ((n = ::recv(sock, buffer, sizeof buffer, 0)) > 0)
                response.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(sock);
    const auto bodyStart = response.find("\r\n\r\n");
    if (response.rfind("HTTP/1.0 200 ", 0) != 0 || bodyStart == std::string::npos)
        throw std::runtime_error("the update server refused " + target + ": " +
                                 response.substr(0, response.find('\r')));
    return response.substr(bodyStart + 4);
}
