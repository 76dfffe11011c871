/*
 * Keeps variable-length values in a file of equal blocks, each value named by the number of its
 * first block, with the header in block 0. Reading the header sets the block size and the next
 * free block, and reads and writes turn block numbers into offsets with that size. A write stays
 * in place when the value still fits its old blocks; otherwise it goes to the next free block and
 * marks the header dirty. The new next free block reaches the header through commitHeader, which
 * must therefore follow the writes.
 */
#include "platform/dbe/dbt_memo.h"

#include <cstring>
#include <vector>

#include "platform/dbe/dbt_memo.h"
#include "platform/dbe/memo_error.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

constexpr unsigned char kLengthMark[4] = {0xFF, 0xFF, 0x08, 0x00};

std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

}  // namespace

DbtMemo::DbtMemo(OsFile file, bool dbase4) : file_(std::move(file)), dbase4_(dbase4) {
    refreshHeader();
}

void DbtMemo::initialize(OsFile& file, bool dbase4, std::uint32_t blockSize) {
    std::vector<char> h(512, 0);
    // Block 0 is the header, so the first free block is 1.
    put32(h.data(), 1);
    if (dbase4) {
        h[20] = char(blockSize & 0xFF);
        h[21] = char((blockSize >> 8) & 0xFF);
        // The header takes at least 512 bytes and, for larger blocks, the whole of block 0: with
        // 1024-byte blocks, block 1 starts right behind it.
        h.resize(std::max<std::size_t>(512, blockSize), 0);
    } else {
        h[16] = 0x03;
    }
    file.writeAt(0, h.data(), h.size());
}

void DbtMemo::refreshHeader() {
    char h[32] = {};
    if (file_.readAt(0, h, sizeof h) < 24) {
        ErrorRef e =
            makeError(XPP_ERR_CORRUPT, 0, "Not a valid memo file (header too short)", "open memo file");
        e->fileName = file_.path();
        raiseFatal(e);
    }
    nextFree_ = le32(h);
    blockSize_ = 512;
    if (dbase4_) {
        std::uint32_t bs = std::uint8_t(h[20]) | std::uint32_t(std::uint8_t(h[21])) << 8;
        // A size under 32, such as zero bytes in the header, keeps the 512 set above.
        if (bs >= 32) blockSize_ = bs;
    }
    const std::uint64_t size = file_.size();
    headerRead(h, size);
    std::uint64_t blocks = (size + blockSize_ - 1) / blockSize_;
    // Appending at a number that lags behind the file would overwrite values. A file of 1300 bytes
    // in 512-byte blocks has 3 blocks, so a header that says 2 is raised to 3, while one that says
    // 5 stands.
    if (nextFree_ == 0 || nextFree_ < blocks) nextFree_ = std::uint32_t(std::max<std::uint64_t>(blocks, 1));
    headerDirty_ = false;
}

MemoFile::Data DbtMemo::read(std::uint32_t block, const MemoPlace& where) {
    Data out;
    if (block == 0) return out;
    std::uint64_t size = file_.size();
    std::uint64_t off = std::uint64_t(block) * blockSize_;
    if (off >= size) {
        raiseBadMemo(file_.path(), "memo block past the end of the file", where);
        return out;
    }
    char head[8] = {};
    std::size_t got = file_.readAt(off, head, 8);
    if (got == 8 && std::memcmp(head, kLengthMark, 4) == 0) {
        std::uint32_t total = le32(head + 4);
        // The stored total counts its own 8 header bytes, so less than 8 cannot be a length;
        // exactly 8 is an empty value.
        if (total < 8 || off + total > size) {
            raiseBadMemo(file_.path(), "memo length past the end of the file", where);
            return out;
        }
        out.bytes.resize(total - 8);
        file_.readAt(off + 8, out.bytes.data(), total - 8);
        return out;
    }
    // Text up to the first 0x1A. A text that the end of the file cuts before its end mark was cut with
    // the file: what is there is not the whole value.
    std::vector<char> chunk(4096);
    for (std::uint64_t pos = off; pos < size;) {
        std::size_t n = file_.readAt(pos, chunk.data(), chunk.size());
        if (n == 0) break;
        const void* eofMark = std::memchr(chunk.data(), 0x1A, n);
        if (eofMark) {
            out.bytes.append(chunk.data(), static_cast<const char*>(eofMark) - chunk.data());
            return out;
        }
        out.bytes.append(chunk.data(), n);
        pos += n;
    }
    raiseBadMemo(file_.path(), "memo text cut off by the end of the file", where);
    return {};
}

std::uint64_t DbtMemo::storedSize(std::uint32_t block) {
    if (block == 0) return 0;
    std::uint64_t off = std::uint64_t(block) * blockSize_;
    if (off >= file_.size()) return 0;
    char head[8] = {};
    std::uint64_t size = file_.size();
    // A value whose length runs past the end of the file is damaged: it is never written over.
    if (file_.readAt(off, head, 8) == 8 && std::memcmp(head, kLengthMark, 4) == 0)
        return off + le32(head + 4) <= size ? le32(head + 4) : 0;
    std::vector<char> chunk(4096);
    for (std::uint64_t pos = off; pos < size;) {
        std::size_t n = file_.readAt(pos, chunk.data(), chunk.size());
        if (n == 0) break;
        const void* eofMark = std::memchr(chunk.data(), 0x1A, n);
        // The 2 counts both end marks that write puts behind a text.
        if (eofMark) return pos - off + std::uint64_t(static_cast<const char*>(eofMark) - chunk.data()) + 2;
        pos += n;
    }
    return 0;
}

// Answers the block that now holds the value, which can differ from `oldBlock`, so the caller has
// to keep it. Empty data takes no block and answers 0, which read turns back into empty data.
std::uint32_t DbtMemo::write(std::uint32_t oldBlock, const Data& data, bool binary) {
    if (data.bytes.empty()) return 0;
    const std::string& s = data.bytes;
    // Values that a terminator would cut are stored behind a length header (also what dBase IV files use).
    bool prefixed = dbase4_ || binary || s.find('\x1A') != std::string::npos;
    std::vector<char> out;
    out.reserve(s.size() + 8);
    if (prefixed) {
        out.resize(8);
        std::memcpy(out.data(), kLengthMark, 4);
        put32(out.data() + 4, std::uint32_t(s.size() + 8));
        out.insert(out.end(), s.begin(), s.end());
    } else {
        out.assign(s.begin(), s.end());
        out.push_back(0x1A);
        out.push_back(0x1A);
    }
    std::uint64_t blocks = (out.size() + blockSize_ - 1) / blockSize_;
    if (oldBlock) {
        std::uint64_t old = storedSize(oldBlock);
        std::uint64_t oldBlocks = (old + blockSize_ - 1) / blockSize_;
        // Whole blocks are compared, not bytes: a text of 10 characters takes 12 bytes with its
        // end marks, yet one of 510 still fits the same 512-byte block. An old size of 0 means
        // unknown, and the value is appended.
        if (old && blocks <= oldBlocks) {
            writeFile(std::uint64_t(oldBlock) * blockSize_, out.data(), out.size());
            return oldBlock;
        }
    }
    std::uint32_t block = nextFree_;
    // Zeros fill the last block, so the bytes written end where the next free block begins.
    out.resize(std::size_t(blocks * blockSize_), 0);
    writeFile(std::uint64_t(block) * blockSize_, out.data(), out.size());
    nextFree_ = std::uint32_t(block + blocks);
    headerDirty_ = true;
    return block;
}

void DbtMemo::commitHeader() {
    if (!headerDirty_) return;
    char h[4];
    put32(h, nextFree_);
    writeHead(h);
    headerDirty_ = false;
}

void DbtMemo::zap() {
    std::uint32_t first = 1;
    file_.truncate(std::uint64_t(first) * blockSize_);
    truncated(std::uint64_t(first) * blockSize_);
    nextFree_ = first;
    // Without the flag commitHeader would return before writing.
    headerDirty_ = true;
    commitHeader();
}

std::unique_ptr<MemoFile> DbtMemo::createSibling(const std::string& path) {
    return createMemoFile(path, dbase4_ ? MemoKind::Dbt4 : MemoKind::Dbt, blockSize_);
}

}  // namespace xpp
