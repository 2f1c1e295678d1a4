#pragma once

#include <cstdint>
#include <string>
#include <vector>

// quarn-update run in the same testbed (it and its writers inherit umockdev's environment),
// with settings and history of its own: its exit status and what it printed.
struct CliRun {
    int status = -1;
    std::string output;

    bool succeeded() const;  // ended by itself with exit status 0
};

CliRun RunQuarnUpdate(const std::vector<std::string>& args, const std::string& home);

// A folder of its own for quarn-update's settings, history and update files, removed at
// the end of scope.
class CliHome {
public:
    CliHome();
    ~CliHome();
    CliHome(const CliHome&) = delete;
    CliHome& operator=(const CliHome&) = delete;

    const std::string& path() const { return m_path; }
    // Writes `bytes` into the file `name` of the folder; its path, or empty when that failed.
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string m_path;
};
