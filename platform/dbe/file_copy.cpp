#include "platform/dbe/file_copy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/dbe/os_file.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Copies what `src` holds from `pos` on to the same place in `dst` through a buffer; answers the end.
std::uint64_t copyThroughBuffer(const OsFile& src, OsFile& dst, std::uint64_t pos) {
    std::vector<char> buf(1 << 20);
    for (;;) {
        const std::size_t n = src.readAt(pos, buf.data(), buf.size());
        if (n == 0) break;
        dst.writeAt(pos, buf.data(), n);
        pos += n;
    }
    return pos;
}

}  // namespace

void copyFileOver(const std::string& from, const std::string& to, const std::string& operation, bool sync) {
    int err = 0;
    OsFile src = OsFile::open(from, false, err);
    if (!src.isOpen()) raiseFileError(XPP_ERR_OPEN, err, from, operation);
    OsFile dst = OsFile::open(to, true, err);
    if (!dst.isOpen()) dst = OsFile::create(to, err);
    if (!dst.isOpen()) raiseFileError(XPP_ERR_OPEN, err, to, operation);
    // The kernel copies without bringing the bytes through this process where the file system can; where
    // it cannot, or a call fails, the buffer takes over from there and names the file that failed.
    std::uint64_t pos = 0;
    for (;;) {
        loff_t in = loff_t(pos), out = loff_t(pos);
        const ssize_t n = ::copy_file_range(src.fd(), &in, dst.fd(), &out, std::size_t(1) << 30, 0);
        if (n > 0) {
            pos += std::uint64_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) pos = copyThroughBuffer(src, dst, pos);
        break;
    }
    dst.truncate(pos);
    if (sync) dst.sync();
}

void syncFile(const std::string& path, const std::string& operation) {
    int err = 0;
    OsFile f = OsFile::open(path, true, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, operation);
    f.sync();
}

}  // namespace xpp
