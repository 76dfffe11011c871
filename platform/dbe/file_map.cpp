#include "platform/dbe/file_map.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace xpp {

namespace {

constexpr std::uint64_t kMinRoom = 8 * 1024 * 1024;

// A prefetch the compiler cannot drop: GCC removes __builtin_prefetch behind a condition that reads memory.
inline void prefetchLine(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*p));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace

bool FileMap::map(int fd, std::uint64_t size) {
    unmap();
    if (size == 0) return false;
    // Room for a quarter more (at least 8 MB), so that a growing file is not mapped again at every append.
    const std::uint64_t length = size + std::max(kMinRoom, size / 4);
    // A map keeps the open file it was made through until the system drops the process's memory, which
    // may happen after the process was reaped. `fd` holds the file's locks, which must end with the
    // process: the map is made through an open of its own (the same file, reopened through the process's
    // descriptor folder), which holds no lock and is closed at once.
    const int own = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (own < 0) return false;
    void* p = ::mmap(nullptr, std::size_t(length), PROT_READ, MAP_SHARED, own, 0);
    ::close(own);
    if (p == MAP_FAILED) return false;
    base_ = static_cast<char*>(p);
    size_ = size;
    reserved_ = length;
    return true;
}

bool FileMap::grow(std::uint64_t size) {
    if (!base_ || size > reserved_) return false;
    size_ = std::max(size_, size);
    return true;
}

void FileMap::unmap() {
    if (base_) ::munmap(base_, std::size_t(reserved_));
    base_ = nullptr;
    size_ = reserved_ = 0;
}

void FileMap::prefetch(std::uint64_t offset, std::size_t n) const {
    const char* p = at(offset, n);
    if (!p || n == 0) return;
    prefetchLine(p);
    prefetchLine(p + n - 1);
}

}  // namespace xpp
