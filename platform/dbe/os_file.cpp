/*
 * Wraps a Linux descriptor so that one object owns it and every transfer names its own offset.
 * Reads and writes loop over partial transfers, so a short count from a read means end of file.
 * Both public writes first tell the attached undo, when there is one, and then share one private
 * loop. Failed transfers end in raiseFileError, while open, create and the lock calls answer
 * through their results.
 */
#include "platform/dbe/os_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/sys/error.h"
#include "platform/sys/os_error.h"

namespace xpp {

namespace {

std::string describe(int genCode) {
    switch (genCode) {
        case XPP_ERR_CREATE:
            return "File cannot be created";
        case XPP_ERR_OPEN:
            return "File cannot be opened";
        case XPP_ERR_CLOSE:
            return "Error while closing a file";
        case XPP_ERR_READ:
            return "Error while reading a file";
        case XPP_ERR_WRITE:
            return "Error while writing to a file";
        default:
            return "Operating system error";
    }
}

}  // namespace

void raiseFileError(int genCode, int errnoValue, const std::string& path, const std::string& operation) {
    ErrorRef e = makeError(genCode, 0, describe(genCode), operation);
    e->subSystem = "DBFDBE";
    e->fileName = path;
    // An errnoValue of 0 stands for a failure without a system cause, such as a record cut short
    // by the end of the file.
    e->osCode = errnoValue ? osErrorCode(errnoValue) : 0;
    raiseFatal(e);
}

OsFile::~OsFile() {
    close();
}

OsFile::OsFile(OsFile&& o) noexcept
    : fd_(o.fd_), writable_(o.writable_), path_(std::move(o.path_)), undo_(o.undo_) {
    // With -1 left behind, the source's destructor closes nothing and the descriptor keeps a
    // single owner.
    o.fd_ = -1;
    o.undo_ = nullptr;
}

OsFile& OsFile::operator=(OsFile&& o) noexcept {
    if (this != &o) {
        // The descriptor held so far must be closed before fd_ is replaced, or nothing could close
        // it later.
        close();
        fd_ = o.fd_;
        writable_ = o.writable_;
        path_ = std::move(o.path_);
        undo_ = o.undo_;
        o.fd_ = -1;
        o.undo_ = nullptr;
    }
    return *this;
}

OsFile OsFile::open(const std::string& path, bool write, int& err) {
    OsFile f;
    // Without O_CLOEXEC a program started from this process would inherit the open file
    // description, and the locks belonging to it could outlive this object.
    f.fd_ = ::open(path.c_str(), (write ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // errno is taken at once, before the path copy below can change it.
    err = f.fd_ < 0 ? errno : 0;
    f.writable_ = write;
    f.path_ = path;
    return f;
}

OsFile OsFile::create(const std::string& path, int& err) {
    OsFile f;
    f.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    err = f.fd_ < 0 ? errno : 0;
    f.writable_ = true;
    f.path_ = path;
    return f;
}

void OsFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::size_t OsFile::readAt(std::uint64_t offset, void* buf, std::size_t n) const {
    std::size_t done = 0;
    auto* p = static_cast<char*>(buf);
    while (done < n) {
        // pread leaves the shared file position alone. Asked for 100 bytes at offset 950 of a
        // 1000-byte file, the loop gets 50, then 0, and returns 50.
        ssize_t r = ::pread(fd_, p + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            raiseFileError(XPP_ERR_READ, errno, path_, "read");
        }
        if (r == 0) break;
        done += std::size_t(r);
    }
    return done;
}

void OsFile::writeAt(std::uint64_t offset, const void* buf, std::size_t n) {
    // The undo has to see the range first, since the old bytes are gone after the write.
    if (undo_) undo_->before(offset, n);
    write(offset, buf, n);
}

void OsFile::writeOver(std::uint64_t offset, const void* buf, std::size_t n, const char* old) {
    if (undo_) undo_->beforeKnown(offset, old, n);
    write(offset, buf, n);
}

void OsFile::write(std::uint64_t offset, const void* buf, std::size_t n) {
    std::size_t done = 0;
    const auto* p = static_cast<const char*>(buf);
    while (done < n) {
        ssize_t r = ::pwrite(fd_, p + done, n - done, off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            raiseFileError(XPP_ERR_WRITE, errno, path_, "write");
        }
        done += std::size_t(r);
    }
}

std::uint64_t OsFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) raiseFileError(XPP_ERR_READ, errno, path_, "stat");
    return std::uint64_t(st.st_size);
}

void OsFile::truncate(std::uint64_t size) {
    if (::ftruncate(fd_, off_t(size)) != 0) raiseFileError(XPP_ERR_WRITE, errno, path_, "truncate");
}

void OsFile::sync() {
    if (::fdatasync(fd_) != 0) raiseFileError(XPP_ERR_WRITE, errno, path_, "sync");
}

bool OsFile::tryLock(std::uint64_t offset, std::uint64_t len, bool shared) {
    struct flock fl {};
    fl.l_type = shared ? F_RDLCK : F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    // Open-file-description locks require l_pid to be 0; the kernel rejects the request otherwise.
    fl.l_pid = 0;
    // F_OFD_SETLK does not wait: a conflicting lock makes it fail at once, and waiting is left to
    // lockFor.
    while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        return false;
    }
    return true;
}

// Tries before looking at the clock, so zero patience still gets one attempt. The pauses double
// from 100 microseconds up to 12800, the first value not below 10 milliseconds, and stay there.
// The last sleep may run past the deadline, and one more attempt follows it.
bool OsFile::lockFor(std::uint64_t offset, std::uint64_t len, std::chrono::milliseconds patience,
                     bool shared) {
    auto until = std::chrono::steady_clock::now() + patience;
    auto pause = std::chrono::microseconds(100);
    for (;;) {
        if (tryLock(offset, len, shared)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
}

void OsFile::unlock(std::uint64_t offset, std::uint64_t len) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = off_t(len);
    ::fcntl(fd_, F_OFD_SETLK, &fl);
}

}  // namespace xpp
