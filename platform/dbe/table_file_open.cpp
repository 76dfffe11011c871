#include "platform/dbe/table_file_open.h"

#include <cerrno>

#include "platform/dbe/lock_scheme.h"
#include "platform/sys/error.h"
#include "platform/sys/whole_file_lock.h"

namespace xpp {

bool openTableFile(const std::string& path, const OpenMode& mode, OsFile& file, bool& exclusiveLock) {
    int err = 0;
    // Read-only opens still use a writable descriptor when they can: the lock bytes need one.
    file = OsFile::open(path, true, err);
    if (!file.isOpen() && (err == EACCES || err == EROFS)) file = OsFile::open(path, false, err);
    if (!file.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open");
    if (!file.writable() && !mode.readOnly) raiseFileError(XPP_ERR_OPEN, EACCES, path, "open");
    exclusiveLock = !mode.shared && file.writable();
    // Our own opens see the open-mode byte, other xBase programs the whole-file lock: take both.
    if (file.tryLock(LockScheme::kOpenModeByte, 1, !exclusiveLock)) {
        if (lockWholeFile(file.fd(), !mode.shared)) return true;
        if (errno != EWOULDBLOCK) raiseFileError(XPP_ERR_OPEN, errno, path, "open");
    }
    file.close();
    return false;
}

bool holdTableExclusively(OsFile& file) {
    return file.tryLock(LockScheme::kOpenModeByte, 1) && lockWholeFile(file.fd(), true);
}

bool holdTableShared(OsFile& file) {
    return file.tryLock(LockScheme::kOpenModeByte, 1, true) && lockWholeFile(file.fd(), false);
}

}  // namespace xpp
