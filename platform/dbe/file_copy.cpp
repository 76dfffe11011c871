#include "platform/dbe/file_copy.h"

#include <vector>

#include "platform/dbe/os_file.h"
#include "platform/sys/error.h"

namespace xpp {

void copyFileOver(const std::string& from, const std::string& to, const std::string& operation) {
    int err = 0;
    OsFile src = OsFile::open(from, false, err);
    if (!src.isOpen()) raiseFileError(XPP_ERR_OPEN, err, from, operation);
    OsFile dst = OsFile::open(to, true, err);
    if (!dst.isOpen()) dst = OsFile::create(to, err);
    if (!dst.isOpen()) raiseFileError(XPP_ERR_OPEN, err, to, operation);
    std::vector<char> buf(1 << 20);
    std::uint64_t pos = 0;
    for (;;) {
        const std::size_t n = src.readAt(pos, buf.data(), buf.size());
        if (n == 0) break;
        dst.writeAt(pos, buf.data(), n);
        pos += n;
    }
    dst.truncate(pos);
    dst.sync();
}

void syncFile(const std::string& path, const std::string& operation) {
    int err = 0;
    OsFile f = OsFile::open(path, true, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, operation);
    f.sync();
}

}  // namespace xpp
