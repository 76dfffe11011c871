/*
 * Finds, reads and replaces the store file. Reading and writing share the same steps: readWhole
 * fetches the bytes and tells a missing file from a failed read, and decodeInto turns them into a
 * tree. An update does this while holding an exclusive flock, lets the callback edit the tree, and
 * passes the result to replaceFile. Plain loads take no lock, because the rename swaps the whole
 * file at once. System errors are turned into result codes where they occur.
 */
#include "platform/sys/key_store_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/sys/app_info.h"
#include "platform/sys/lasting.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"

namespace xpp {

namespace {

// Program-wide: the store file set by setKeyStorePath.
std::mutex gPathMutex;
Lasting<std::string> gPath;

// How long a change waits for another program's change to end.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(2);

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now; the close's errno (0 when it succeeded).
    int close() {
        const int r = ::close(fd_);
        // Marks the descriptor as gone even when the close failed, so the destructor does not
        // close a number that may have been reused by then.
        fd_ = -1;
        return r == 0 ? 0 : errno;
    }

  private:
    int fd_;
};

std::string homeFolder() {
    std::string home = getEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
    return "/";
}

// Appends to bytes, which must come in empty. Only ENOENT counts as missing; any other failure
// gives a code, so an unreadable store is not taken for an empty one and replaced.
long readWhole(const std::string& path, std::string& bytes, bool& missing) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    missing = false;
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            missing = true;
            return 0;
        }
        return osErrorCode(errno);
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return osErrorCode(errno);
        }
        bytes.append(buf, std::size_t(n));
    }
}

long decodeInto(const std::string& bytes, bool missing, KeyTree& tree) {
    if (missing) {
        tree = KeyTree{};
        return 0;
    }
    auto decoded = decodeKeyTree(bytes);
    if (!decoded) return kKeyStoreCorrupt;
    tree = std::move(*decoded);
    return 0;
}

// A write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest.
long writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return osErrorCode(errno);
        }
        bytes.remove_prefix(std::size_t(n));
    }
    return 0;
}

// Writes the tree to a temporary file beside `path` and renames it over `path`.
long replaceFile(const std::string& path, const KeyTree& tree) {
    // The temporary file must be in the same folder, since rename cannot cross file systems.
    // mkostemp replaces the X's in place, so temp then holds the real name.
    std::string temp = path + ".XXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return osErrorCode(errno);
    long code = writeAll(fd.get(), encodeKeyTree(tree));
    // The data is flushed before the rename, so that a crash does not leave the store's name on a
    // file whose contents never reached the disk.
    if (code == 0 && ::fsync(fd.get()) != 0) code = osErrorCode(errno);
    // The close runs whatever happened before, but its error counts only when no earlier step
    // failed.
    if (const int err = fd.close(); code == 0 && err != 0) code = osErrorCode(err);
    if (code == 0 && ::rename(temp.c_str(), path.c_str()) != 0) code = osErrorCode(errno);
    if (code != 0) ::unlink(temp.c_str());
    return code;
}

}  // namespace

std::string keyStorePath() {
    {
        std::lock_guard lock(gPathMutex);
        if (!gPath->empty()) return *gPath;
    }
    std::string env = getEnv("ZYUTILITY_REGISTRY");
    if (!env.empty()) return nativePath(env);
    std::string config = getEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = addSeparator(homeFolder()) + ".config";
    return addSeparator(nativePath(config)) + "zyutility/registry.keys";
}

void setKeyStorePath(std::string path) {
    std::lock_guard lock(gPathMutex);
    *gPath = nativePath(path);
}

long loadKeyStore(KeyTree& tree) {
    std::string bytes;
    bool missing = false;
    if (long code = readWhole(keyStorePath(), bytes, missing); code != 0) return code;
    return decodeInto(bytes, missing, tree);
}

long updateKeyStore(const std::function<long(KeyTree& tree, bool& changed)>& change) {
    // Taken once, so the lock, the read and the write all concern the same file even if
    // setKeyStorePath is called meanwhile.
    const std::string path = keyStorePath();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) return osErrorCode(ec.value());

    // The lock needs a file of its own: the store file is replaced by each write, and a lock on it
    // would stay with the old one.
    Fd lockFd(::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lockFd.get() < 0) return osErrorCode(errno);
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    // Each call opens its own descriptor, so the lock also keeps out other threads of this
    // program. A callback that called updateKeyStore again would wait on its own caller until the
    // deadline.
    while (::flock(lockFd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) return osErrorCode(errno);
        if (std::chrono::steady_clock::now() >= deadline) return kKeyStoreLockTimeout;
        std::this_thread::sleep_for(kLockPoll);
    }
    // The lock goes with the descriptor.
    std::string bytes;
    bool missing = false;
    KeyTree tree;
    if (long code = readWhole(path, bytes, missing); code != 0) return code;
    if (long code = decodeInto(bytes, missing, tree); code != 0) return code;
    bool changed = false;
    // Edits made without setting changed, or before a failing code, are dropped with the tree.
    if (long code = change(tree, changed); code != 0 || !changed) return code;
    return replaceFile(path, tree);
}

}  // namespace xpp
