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
    const std::size_t at = kept_.size();
    kept_.resize(at + len);
    std::size_t done = 0;
    while (done < len) {
        const ssize_t r = ::pread(fd_, kept_.data() + at + done, len - done, off_t(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        done += std::size_t(r);
    }
    kept_.resize(at + done);
    images_.push_back(Image{offset, at, done});
}

void WriteUndo::rollback() noexcept {
    if (fd_ < 0) return;
    for (auto it = images_.rbegin(); it != images_.rend(); ++it) {
        const char* bytes = kept_.data() + it->at;
        std::size_t done = 0;
        while (done < it->length) {
            const ssize_t r = ::pwrite(fd_, bytes + done, it->length - done, off_t(it->offset + done));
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
    // A large unit's bytes (a rebuilt order's pages) are not kept for the next one.
    constexpr std::size_t kKeepBelow = std::size_t(1) << 20;
    if (kept_.capacity() >= kKeepBelow) {
        std::string().swap(kept_);
        std::vector<Image>().swap(images_);
    } else {
        kept_.clear();
    }
}

}  // namespace xpp
