/*
 * Gives files to callers by number: the handle is the POSIX descriptor itself. fOpen and fCreate
 * open the descriptor, take share locks on it and only then enter it in a mutex-guarded table with
 * the access asked for. fRead, fWrite and fSeek look the handle up in that table before touching
 * the descriptor, and fClose removes it. Results are reported through a per-thread error number,
 * so a caller must read fError before its thread's next file call overwrites it.
 */
#include "platform/sys/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "platform/sys/lasting.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/share_lock.h"

namespace xpp {

namespace {

constexpr int kBadHandle = 6;
constexpr int kBadParameter = 87;
constexpr int kNegativeSeek = 131;
constexpr int kAccessDenied = 5;

thread_local int tFError = 0;

// The access asked for, which can be narrower than the descriptor's own because openDescriptor
// tries read-write first. fRead and fWrite must therefore check these flags; the system would not
// refuse for them.
struct OpenFile {
    bool canRead = false;
    bool canWrite = false;
};

// Program-wide by nature: handles may be passed between threads.
std::mutex gFilesMutex;
Lasting<std::map<int, OpenFile>> gFiles;

// Copies the entry out, so the mutex is not held during a slow read or write.
bool lookup(int handle, OpenFile& out) {
    std::lock_guard lock(gFilesMutex);
    auto it = gFiles->find(handle);
    if (it == gFiles->end()) return false;
    out = it->second;
    return true;
}

int failWith(int code) {
    setFError(code);
    return -1;
}

// Reads errno, so nothing that may change it can come between the failed call and this one.
int failErrno(const std::string& path = {}) {
    if (errno == ENOENT && !path.empty()) return failWith(missingFileCode(path));
    return failWith(osErrorCode(errno));
}

// Opens `path` read-write when the file allows it (so that the share locks can be held), else with the
// access asked for only.
int openDescriptor(const std::string& path, int flags, bool read, bool write, mode_t createMode = 0666) {
    int fd = ::open(path.c_str(), flags | O_RDWR | O_CLOEXEC, createMode);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM && errno != ETXTBSY)) return fd;
    int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    // Read-write was already tried, so errno still holds that failure.
    if (access == O_RDWR) return -1;
    return ::open(path.c_str(), flags | access | O_CLOEXEC, createMode);
}

int registerHandle(int fd, bool read, bool write) {
    std::lock_guard lock(gFilesMutex);
    (*gFiles)[fd] = OpenFile{read, write};
    return fd;
}

// Mode 34 (32 + 2) masks to 32, giving read and write wanted and only writing denied to others.
ShareMode shareOf(int mode, bool read, bool write) {
    ShareMode m{read, write, false, false};
    switch (mode & 0x70) {
        case FO_EXCLUSIVE:
            m.denyRead = m.denyWrite = true;
            break;
        case FO_DENYWRITE:
            m.denyWrite = true;
            break;
        case FO_DENYREAD:
            m.denyRead = true;
            break;
        default:
            break;
    }
    return m;
}

}  // namespace

int fError() {
    return tFError;
}
void setFError(int code) {
    tFError = code;
}

int fOpen(std::string_view name, int mode) {
    const int access = mode & 3;
    const int share = mode & 0x70;
    // 0x73 covers the access and share bits. Mode 80 passes that mask but is no share value, so it
    // is refused too.
    if (access == 3 || (mode & ~0x73) != 0 ||
        (share != 0 && share != FO_EXCLUSIVE && share != FO_DENYWRITE && share != FO_DENYREAD &&
         share != FO_DENYNONE))
        return failWith(kBadParameter);
    const bool read = access != FO_WRITE, write = access != FO_READ;
    std::string path = resolvePath(name);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failWith(kAccessDenied);
    int fd = openDescriptor(path, 0, read, write);
    if (fd < 0) return failErrno(path);
    if (!acquireShareLocks(fd, shareOf(mode, read, write))) {
        // Saved because close may overwrite errno.
        int e = errno;
        ::close(fd);
        return failWith(osErrorCode(e));
    }
    setFError(0);
    return registerHandle(fd, read, write);
}

int fCreate(std::string_view name, int attr) {
    std::string path = creationPath(name);
    int fd = openDescriptor(path, O_CREAT, true, true, (attr & FC_READONLY) ? 0444 : 0666);
    if (fd < 0) return failErrno(path);
    // Emptying waits until the locks are held: a create refused by another open leaves the
    // existing contents intact.
    if (!acquireShareLocks(fd, ShareMode{true, true, false, false}) || ::ftruncate(fd, 0) != 0) {
        int e = errno;
        ::close(fd);
        return failWith(osErrorCode(e));
    }
    setFError(0);
    return registerHandle(fd, true, true);
}

std::int64_t fRead(int handle, std::string& buffer, std::int64_t n) {
    OpenFile f;
    // The comma sets the error code but returns 0, not failWith's -1.
    if (!lookup(handle, f)) return failWith(kBadHandle), 0;
    if (!f.canRead) return failWith(kAccessDenied), 0;
    if (n <= 0) {
        setFError(0);
        return 0;
    }
    // With an empty buffer, n = 16 and a 10-byte file, the result is 10 and the last 6 characters
    // stay blanks; callers must cut by the returned count.
    if (std::int64_t(buffer.size()) < n) buffer.resize(size_t(n), ' ');
    std::int64_t done = 0;
    while (done < n) {
        ssize_t r = ::read(handle, buffer.data() + done, size_t(n - done));
        if (r < 0) {
            if (errno == EINTR) continue;
            failErrno();
            return done;
        }
        if (r == 0) break;
        done += r;
    }
    setFError(0);
    return done;
}

std::int64_t fWrite(int handle, std::string_view data, std::int64_t n) {
    OpenFile f;
    if (!lookup(handle, f)) return failWith(kBadHandle), 0;
    if (!f.canWrite) return failWith(kAccessDenied), 0;
    // Capped at the data's size: n = 10 with 4 bytes writes 4.
    std::int64_t want =
        n < 0 ? std::int64_t(data.size()) : std::min<std::int64_t>(n, std::int64_t(data.size()));
    std::int64_t done = 0;
    while (done < want) {
        ssize_t w = ::write(handle, data.data() + done, size_t(want - done));
        if (w < 0) {
            if (errno == EINTR) continue;
            failErrno();
            return done;
        }
        done += w;
    }
    setFError(0);
    return done;
}

std::int64_t fSeek(int handle, std::int64_t offset, int origin) {
    OpenFile f;
    if (!lookup(handle, f)) return failWith(kBadHandle);
    int whence = origin == FS_RELATIVE ? SEEK_CUR
                 : origin == FS_END    ? SEEK_END
                 : origin == FS_SET    ? SEEK_SET
                                       : -1;
    if (whence < 0) return failWith(kBadParameter);
    off_t pos = ::lseek(handle, off_t(offset), whence);
    if (pos < 0) return failWith(errno == EINVAL ? kNegativeSeek : osErrorCode(errno));
    setFError(0);
    return pos;
}

bool fClose(int handle) {
    {
        std::lock_guard lock(gFilesMutex);
        // Erased before the close: once closed, the number can be reused by another thread's open,
        // whose new entry a later erase would remove.
        if (gFiles->erase(handle) == 0) return failWith(kBadHandle), false;
    }
    if (::close(handle) != 0) return failErrno(), false;
    setFError(0);
    return true;
}

}  // namespace xpp
