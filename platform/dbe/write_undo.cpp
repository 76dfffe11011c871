#include "platform/dbe/write_undo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace xpp {

void WriteUndo::start(int fd, std::uint64_t size) {
    if (fd_ >= 0) return;
    fd_ = fd;
    size_ = size;
    grew_ = false;
    images_.clear();
}

void WriteUndo::readSize() {
    struct stat st {};
    // A size that cannot be read: nothing is ever cut back (the write itself is likely to fail as well).
    size_ = ::fstat(fd_, &st) == 0 ? std::uint64_t(st.st_size) : kUnknown - 1;
}

void WriteUndo::keep(std::uint64_t offset, std::size_t n) {
    const std::size_t len = std::size_t(std::min<std::uint64_t>(n, size_ - offset));
    Image image{offset, std::string(len, '\0')};
    std::size_t done = 0;
    while (done < len) {
        const ssize_t r = ::pread(fd_, image.bytes.data() + done, len - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += std::size_t(r);
    }
    image.bytes.resize(done);
    images_.push_back(std::move(image));
}

void WriteUndo::rollback() noexcept {
    if (fd_ < 0) return;
    for (auto it = images_.rbegin(); it != images_.rend(); ++it) {
        std::size_t done = 0;
        while (done < it->bytes.size()) {
            const ssize_t r =
                ::pwrite(fd_, it->bytes.data() + done, it->bytes.size() - done, off_t(it->offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += std::size_t(r);
        }
    }
    if (grew_)
        while (::ftruncate(fd_, off_t(size_)) != 0 && errno == EINTR) {
        }
    finish();
}

void WriteUndo::finish() {
    fd_ = -1;
    images_.clear();
}

}  // namespace xpp
