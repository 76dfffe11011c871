// Waiting for a child process's locks on a file to go after its end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace dbetest {

// A child that ran threads may have its last reference to a file's open description (a map of the file)
// dropped by the system a little after the child was reaped, and its locks go only then: waits until `path`
// can be locked whole (or is missing), at most 10 seconds.
inline void waitForReleasedLocks(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool free = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0) ::close(fd);
        if (free) return;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "a lock on " << path << " stayed after the child's end";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace dbetest
