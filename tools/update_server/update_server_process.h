#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// The local update server (quarn_update_server.py) run as a child process on 127.0.0.1,
// for tests and benchmarks. The server ends with this object, or with this process.
class UpdateServerProcess {
public:
    // Starts `python script arguments...` and waits until the server has told its port.
    // Throws std::runtime_error when it does not start.
    UpdateServerProcess(const std::string& python, const std::string& script,
                        const std::vector<std::string>& arguments = {});
    ~UpdateServerProcess();
    UpdateServerProcess(const UpdateServerProcess&) = delete;
    UpdateServerProcess& operator=(const UpdateServerProcess&) = delete;

    std::uint16_t port() const { return m_port; }
    // The update server setting that names this server: "127.0.0.1:PORT".
    std::string server() const;

    // Switches what the server answers from now on; `text` and `size` (when given) set
    // the error text and the size of the generated update. Throws std::runtime_error
    // when the server refuses.
    void setScenario(const std::string& name, const std::string& text = {}, long long size = -1);
    // A redirect scenario ("redirect-302") whose Location is `location`, as it is sent.
    void setRedirect(const std::string& name, const std::string& location);

    // Lets an answer held by the scenario "hold" send the rest of the update.
    void release();

    // The head of the last update request the server received, as it arrived.
    std::string lastRequest();
    // How many update requests the server has received.
    int requestCount();

private:
    std::string control(const std::string& target);
    void stop();

    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};
