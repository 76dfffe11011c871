// A bounded cache of aligned blocks of one file, so that random reads cost a copy instead of a system call.
// Only for a file that nothing else changes while it is cached (a table opened exclusively): the owner
// routes every write through patch() and calls drop() wherever the file changes behind its back (a rewrite,
// a truncation). Blocks are loaded on first use and evicted in clock order once the cache's bound is reached,
// or once all caches of the program together hold their bound (each cache may always hold 2 MB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dbe/large_buffer.h"
#include "platform/dbe/os_file.h"

namespace xpp {

class FileBlockCache {
  public:
    static constexpr std::size_t kBlockBytes = 32 * 1024;
    static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;
    static constexpr std::size_t kProgramMaxBytes = 256 * 1024 * 1024;

    // At most `maxBytes` of blocks (at least one block) are held.
    explicit FileBlockCache(std::size_t maxBytes = kDefaultMaxBytes);
    ~FileBlockCache();
    FileBlockCache(const FileBlockCache&) = delete;
    FileBlockCache& operator=(const FileBlockCache&) = delete;

    // Copies `n` bytes at `offset` of `file` into `dst`, loading the blocks that are not held. Answers false
    // when the file ends before offset + n (then `dst` is unspecified). Raises as OsFile::readAt does.
    bool read(const OsFile& file, std::uint64_t offset, char* dst, std::size_t n);
    // Asks the processor to fetch the held bytes at `offset` (n of them) into its caches; reads nothing.
    void prefetch(std::uint64_t offset, std::size_t n) const;
    // Brings the held bytes in line with `n` bytes just written at `offset`.
    void patch(std::uint64_t offset, const char* src, std::size_t n);
    // Forgets every block and frees their memory.
    void drop();

    std::size_t heldBytes() const { return held_ * kBlockBytes; }

    // Tests: the bound of all caches together (kProgramMaxBytes unless set). Program-wide.
    static void setProgramMaxBytesForTesting(std::size_t bytes);

  private:
    // Blocks live in regions of 2 MB and more, so that a large cache can use huge pages: a random walk over
    // tens of megabytes otherwise misses the TLB on almost every record. The first region is a plain 2 MB
    // chunk in small pages, so that a small table touches only what it reads; later ones are large buffers,
    // which reuse memory that index builds gave back, pages already in place, and give it back when dropped.
    static constexpr std::size_t kChunkBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kMinRegionBytes = 4 * kChunkBytes;
    struct FreeChunk {
        void operator()(char* p) const;
    };
    struct Slot {
        char* bytes = nullptr;  // in first_ or regions_
        std::uint64_t block = 0;
        std::uint32_t valid = 0;  // bytes of the block the file held when loaded (or patched)
        bool used = false;        // clock bit
        bool held = false;
    };
    Slot& load(const OsFile& file, std::uint64_t block);
    Slot* find(std::uint64_t block) {
        if (block >= slotOf_.size() || slotOf_[block] < 0) return nullptr;
        return &slots_[std::size_t(slotOf_[block])];
    }
    bool mayGrow();
    bool addRegion();
    std::size_t victim();
    void forget(Slot& s);

    std::unique_ptr<char, FreeChunk> first_;
    std::vector<LargeBuffer> regions_;
    std::size_t counted_ = 0;  // bytes of first_ and regions_, counted in the program's total
    char* free_ = nullptr;     // room for new slots in the newest region: [free_, freeEnd_)
    char* freeEnd_ = nullptr;
    std::vector<Slot> slots_;
    std::vector<std::int32_t> slotOf_;  // slot of each block of the file, -1 when not held
    std::size_t maxSlots_;
    std::size_t held_ = 0;
    std::size_t hand_ = 0;
};

}  // namespace xpp
