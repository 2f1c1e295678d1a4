#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The file in which the simulator notes each write it took, one line a write:
// "<length> <lowercase hex SHA-256>", so that a test can compare it with the update.
class WriteRecord {
public:
    // Appends to `path`; check isOpen().
    explicit WriteRecord(const std::string& path);
    ~WriteRecord();
    WriteRecord(const WriteRecord&) = delete;
    WriteRecord& operator=(const WriteRecord&) = delete;

    bool isOpen() const { return m_file != nullptr; }

    // Each line is flushed at once: the simulator may vanish or be stopped at any moment.
    void note(const std::uint8_t* data, std::size_t length);

private:
    std::FILE* m_file = nullptr;
};
