/*
 * Wraps one file descriptor for positioned reads and writes, resizing and one-byte locks. Objects
 * come from open or create, a move hands the descriptor on, and -1 marks an object that owns none.
 * Failed system calls are mostly turned into order errors carrying the path, the system's code and
 * the subsystem. Writes and truncations that succeed end in pauseAfterOrderWrite.
 */
#include "platform/dbe/order_disk_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dbe/order_error.h"
#include "platform/dbe/order_write_pause.h"
#include "platform/sys/error.h"
#include "platform/sys/os_error.h"

namespace xpp {

namespace {

std::string describe(const std::string& what, int err) {
    return what + " (" + errnoText(err) + ")";
}

}  // namespace

OrderDiskFile OrderDiskFile::open(const std::string& path, bool readOnly, const std::string& subSystem) {
    int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, since the calls that build the message may change errno.
        int err = errno;
        raiseOrderError(XPP_ERR_OPEN, describe("Index file cannot be opened", err), path, "open",
                        osErrorCode(err), subSystem);
    }
    struct stat st {};
    // Opening a directory read-only succeeds, so the file type needs its own check. No exception
    // object owns `fd` yet, hence the explicit close before raising.
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
        ::close(fd);
        raiseOrderError(XPP_ERR_OPEN, "Index file cannot be opened (not a regular file)", path, "open", 5,
                        subSystem);
    }
    return OrderDiskFile(fd, path, readOnly, subSystem);
}

OrderDiskFile OrderDiskFile::create(const std::string& path, const std::string& subSystem) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        raiseOrderError(XPP_ERR_CREATE, describe("Index file cannot be created", err), path, "create",
                        osErrorCode(err), subSystem);
    }
    return OrderDiskFile(fd, path, false, subSystem);
}

OrderDiskFile::OrderDiskFile(OrderDiskFile&& o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), readOnly_(o.readOnly_), subSystem_(std::move(o.subSystem_)) {
    // Without this the source's destructor would close the descriptor now owned here.
    o.fd_ = -1;
}

OrderDiskFile& OrderDiskFile::operator=(OrderDiskFile&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        readOnly_ = o.readOnly_;
        subSystem_ = std::move(o.subSystem_);
        o.fd_ = -1;
    }
    return *this;
}

OrderDiskFile::~OrderDiskFile() {
    if (fd_ >= 0) ::close(fd_);
}

void OrderDiskFile::fail(int genCode, const std::string& what, int err) const {
    raiseOrderError(genCode, describe(what, err), path_, what, osErrorCode(err), subSystem_);
}

// Repeats short reads until n bytes or the end of the file. For n = 1024 at offset 1024 of a
// 1500-byte file it returns 476, and the rest of `buf` stays untouched.
std::size_t OrderDiskFile::readAt(std::uint64_t offset, void* buf, std::size_t n) const {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pread(fd_, static_cast<char*>(buf) + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(XPP_ERR_READ, "Index file read error", errno);
        }
        if (r == 0) break;
        done += std::size_t(r);
    }
    return done;
}

// An error part way leaves the bytes already written in the file; undoing them is up to the
// caller.
void OrderDiskFile::writeAt(std::uint64_t offset, const void* buf, std::size_t n) {
    if (readOnly_)
        raiseOrderError(XPP_ERR_READONLY, "Index file is opened read only", path_, "write", 5, subSystem_);
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = ::pwrite(fd_, static_cast<const char*>(buf) + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail(XPP_ERR_WRITE, "Index file write error", errno);
        }
        done += std::size_t(r);
    }
    // Runs once per completed call, not once per pwrite.
    pauseAfterOrderWrite();
}

std::uint64_t OrderDiskFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail(XPP_ERR_READ, "Index file size unknown", errno);
    return std::uint64_t(st.st_size);
}

void OrderDiskFile::truncate(std::uint64_t size) {
    if (::ftruncate(fd_, off_t(size)) != 0) fail(XPP_ERR_WRITE, "Index file cannot be truncated", errno);
    pauseAfterOrderWrite();
}

void OrderDiskFile::lock(std::uint64_t offset) {
    struct flock fl {};
    // A write lock needs a writable descriptor, so a read-only file takes a shared lock: such
    // holders admit each other but keep writers out.
    fl.l_type = readOnly_ ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    // Waits for conflicting locks; a signal only restarts the wait.
    while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
        if (errno == EINTR) continue;
        fail(XPP_ERR_OS, "Index file cannot be locked", errno);
    }
}

// A null file_ marks a guard that holds nothing. If lock() raises, the destructor does not run, so
// no unlock follows.
OrderFileLock::OrderFileLock(OrderDiskFile& file, std::uint64_t offset, bool take)
    : file_(take ? &file : nullptr), offset_(offset) {
    if (file_) file_->lock(offset_);
}

// The guard keeps a pointer, so the file object must outlive it and not be moved meanwhile.
OrderFileLock::~OrderFileLock() {
    if (file_) file_->unlock(offset_);
}

// Raises nothing, so the guard's destructor can call it while an error unwinds.
void OrderDiskFile::unlock(std::uint64_t offset) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

}  // namespace xpp
