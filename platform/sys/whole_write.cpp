#include "platform/sys/whole_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/sys/file_io.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"

namespace xpp {

namespace {

// The temporary file of one write: removed when the object ends unless it was renamed into place.
class TempFile {
  public:
    // A new file beside `target` under a name no other file has, with the permissions a plain create gives
    // (0666 less the umask).
    explicit TempFile(const std::string& target) {
        std::random_device random;
        for (int tries = 0; tries < 100 && fd_ < 0; ++tries) {
            path_ = target + ".~" + std::to_string(random() % 1000000000u);
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd_ < 0 && errno != EEXIST) break;
        }
        if (fd_ < 0) path_.clear();
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    // Every byte of `text`, flushed to the disk, and the file closed: 0, else the errno of the step that
    // failed.
    int write(std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::write(fd_, text.data(), text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return n < 0 ? errno : ENOSPC;
            text.remove_prefix(std::size_t(n));
        }
        if (::fsync(fd_) != 0) return errno;
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }
    // Puts the file in the place of `target`: 0, else the errno of the rename.
    int renameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
        path_.clear();
        return 0;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

bool fail(const std::string& path, int err) {
    setFError(err == ENOENT ? missingFileCode(path) : osErrorCode(err));
    return false;
}

}  // namespace

bool writeWhole(std::string_view name, std::string_view text) {
    std::string target = creationPath(name);
    struct stat st {};
    const bool existed = ::stat(target.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return fail(target, EISDIR);
    // A link is written through: the file it names takes the new content, the link stays.
    if (existed) {
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    TempFile temp(target);
    if (temp.fd() < 0) return fail(target, errno);
    if (existed && ::fchmod(temp.fd(), st.st_mode & 07777) != 0) return fail(target, errno);
    if (const int err = temp.write(text); err != 0) return fail(target, err);
    if (const int err = temp.renameTo(target); err != 0) return fail(target, err);
    setFError(0);
    return true;
}

}  // namespace xpp
