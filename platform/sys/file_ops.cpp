#include "platform/sys/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/sys/directory.h"
#include "platform/sys/file_io.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/share_lock.h"
#include "platform/sys/whole_file_lock.h"

namespace xpp {

namespace {

constexpr int kAccessDenied = 5;
constexpr int kSharingViolation = 32;
constexpr int kAlreadyExists = 183;
constexpr int kNotSameDevice = 17;

int fail(int code) {
    setFError(code);
    return -1;
}

// FERROR for a failed call on `path`.
int failErrno(const std::string& path) {
    return fail(errno == ENOENT ? missingFileCode(path) : osErrorCode(errno));
}

// True when `path` is open with share locks anywhere (then it must not be erased or renamed).
bool inUse(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = shareLocksHeld(fd);
    ::close(fd);
    return held;
}

// Answers false when `path` (not a folder) is in use: open through FOPEN (share locks) or, a regular file,
// held by a table, memo or index open of any thread or process (their whole-file locks). For a regular file
// `guard` then holds an exclusive whole-file lock: while it lives, no such open can start.
bool claimForRemoval(const std::string& path, const struct stat& st, WholeFileLock& guard) {
    if (S_ISREG(st.st_mode)) {
        guard = WholeFileLock(path, true);
        if (guard.refused()) return false;
    }
    return !inUse(path);
}

}  // namespace

bool file(std::string_view name) {
    std::string base = baseName(name);
    if (base.find_first_of("*?") != std::string::npos) return directory(name).arr()->size() > 0;
    std::string path = resolvePath(name);
    struct stat st;
    bool exists = ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    setFError(exists ? 0 : missingFileCode(path));
    return exists;
}

int fErase(std::string_view name) {
    std::string path = resolvePath(name);
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return failErrno(path);
    if (S_ISDIR(st.st_mode)) return fail(kAccessDenied);
    WholeFileLock guard;
    if (!claimForRemoval(path, st, guard)) return fail(kSharingViolation);
    if (::unlink(path.c_str()) != 0) return failErrno(path);
    setFError(0);
    return 0;
}

int fRename(std::string_view oldName, std::string_view newName) {
    std::string from = resolvePath(oldName);
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return failErrno(from);
    // The new name as given: a file whose name differs only in letter case is another file.
    std::string to = creationPath(newName);
    struct stat target;
    if (::lstat(to.c_str(), &target) == 0 && !(target.st_dev == st.st_dev && target.st_ino == st.st_ino))
        return fail(kAlreadyExists);
    WholeFileLock guard;
    if (!S_ISDIR(st.st_mode) && !claimForRemoval(from, st, guard)) return fail(kSharingViolation);
    // A change of letter case only: `to` resolved to `from`; rename to the spelling asked for.
    if (to == from) to = joinPath(dirOf(from), baseName(newName));
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return fail(kAlreadyExists);
        if (errno != EINVAL || ::rename(from.c_str(), to.c_str()) != 0) return failErrno(to);
    }
    setFError(0);
    return 0;
}

std::string memoRead(std::string_view name) {
    int h = fOpen(name, FO_READ | FO_SHARED);
    if (h < 0) return {};
    std::string text;
    std::int64_t size = fSeek(h, 0, FS_END);
    if (size > 0 && fSeek(h, 0, FS_SET) == 0) {
        std::int64_t got = fRead(h, text, size);
        text.resize(size_t(got));
    }
    int err = fError();
    fClose(h);
    if (err != 0) {
        setFError(err);
        return {};
    }
    return text;
}

bool memoWrit(std::string_view name, std::string_view text) {
    int h = fCreate(name, FC_NORMAL);
    if (h < 0) return false;
    bool ok = fWrite(h, text) == std::int64_t(text.size());
    int err = fError();
    bool closed = fClose(h);
    if (!ok) setFError(err);
    return ok && closed;
}

int makeDir(std::string_view name) {
    std::string path = nativePath(name);
    if (path.size() > 1 && path.back() == '/') path.pop_back();
    path = resolvePath(path);
    if (::mkdir(path.c_str(), 0777) != 0) {
        if (errno == EEXIST) return fail(kAlreadyExists);
        return failErrno(path);
    }
    setFError(0);
    return 0;
}

int moveFile(std::string_view oldName, std::string_view newName) {
    if (fRename(oldName, newName) == 0 || fError() != kNotSameDevice) return fError() == 0 ? 0 : -1;
    std::string from = resolvePath(oldName);
    std::string to = creationPath(newName);
    int in = fOpen(from, FO_READ | FO_DENYWRITE);
    if (in < 0) return -1;
    struct stat st;
    ::fstat(in, &st);
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        int e = errno;
        fClose(in);
        errno = e;
        return e == EEXIST ? fail(kAlreadyExists) : failErrno(to);
    }
    std::string buf;
    bool ok = true;
    for (;;) {
        std::int64_t n = fRead(in, buf, 1 << 16);
        if (fError() != 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (::write(out, buf.data(), size_t(n)) != n) {
            ok = false;
            break;
        }
    }
    int e = fError() != 0 ? fError() : ok ? 0 : osErrorCode(errno);
    ok = ::close(out) == 0 && ok;
    fClose(in);
    if (!ok) {
        ::unlink(to.c_str());
        return fail(e != 0 ? e : osErrorCode(errno));
    }
    if (fErase(from) != 0) {
        int eraseError = fError();
        ::unlink(to.c_str());
        return fail(eraseError);
    }
    setFError(0);
    return 0;
}

std::string currentDirectory() {
    std::string dir(4096, '\0');
    if (!::getcwd(dir.data(), dir.size())) return "./";
    dir.resize(std::strlen(dir.c_str()));
    return addSeparator(dir);
}

}  // namespace xpp
