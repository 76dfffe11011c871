#include "platform/sys/dir_probe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/sys/file_io.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"

namespace xpp {

namespace {

bool fail(int err) {
    setFError(osErrorCode(err));
    return false;
}

// Closes and erases a probe this function made.
bool dropProbe(int fd, const std::string& path) {
    const bool closed = ::close(fd) == 0;
    const int closeErr = errno;
    if (::unlink(path.c_str()) != 0) return fail(errno);
    if (!closed) return fail(closeErr);
    setFError(0);
    return true;
}

}  // namespace

bool probeNewFile(std::string_view dir, std::string_view probeName) {
    std::string folder = dir.empty() ? std::string("/") : resolvePath(dir);
    folder = addSeparator(folder);
    const std::string path = folder + std::string(probeName);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return dropProbe(fd, path);
    if (errno == ENOENT) {
        setFError(missingFileCode(path));
        return false;
    }
    if (errno != EEXIST) return fail(errno);
    // A file of that name belongs to someone: probe with a name of our own.
    std::string unique = folder + "probe-XXXXXX";
    fd = ::mkstemp(unique.data());
    if (fd < 0) return fail(errno);
    return dropProbe(fd, unique);
}

}  // namespace xpp
