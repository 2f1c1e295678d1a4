#pragma once

#include <unistd.h>

// An open file descriptor, closed whichever way the scope that owns it ends.
class UniqueDescriptor {
public:
    explicit UniqueDescriptor(int fd = -1) : m_fd(fd) {}
    ~UniqueDescriptor() { reset(); }
    UniqueDescriptor(const UniqueDescriptor&) = delete;
    UniqueDescriptor& operator=(const UniqueDescriptor&) = delete;

    int get() const { return m_fd; }
    // Gives the descriptor up to the caller, who closes it from then on.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset()
    {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};
