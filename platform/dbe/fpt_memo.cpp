/*
 * Stores each memo value in whole blocks behind an 8-byte head of type and length, and names it by
 * its first block number. A write reuses the old blocks when the value fits, else appends at
 * nextFree_. That number advances in memory only and reaches the file through commitHeader(),
 * while refreshHeader() takes it from the file again.
 */
#include "platform/dbe/fpt_memo.h"

#include <cstring>
#include <vector>

#include "platform/dbe/memo_error.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Goes through unsigned char, since a plain char of 0x80 or more may be negative and would spoil
// the upper bits.
std::uint32_t be32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) << 24 | std::uint32_t(u[1]) << 16 | std::uint32_t(u[2]) << 8 |
           std::uint32_t(u[3]);
}
void putBe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace

FptMemo::FptMemo(OsFile file) : file_(std::move(file)) {
    refreshHeader();
}

void FptMemo::initialize(OsFile& file, std::uint32_t blockSize) {
    std::vector<char> h(512, 0);
    // Rounded up to whole blocks: 64-byte blocks give 575 / 64 = 8, and 1024-byte blocks give 1,
    // so the file then starts with 1024 bytes.
    std::uint32_t first = (512 + blockSize - 1) / blockSize;
    putBe32(h.data(), first);
    h[6] = char((blockSize >> 8) & 0xFF);
    h[7] = char(blockSize & 0xFF);
    h.resize(std::size_t(first) * blockSize, 0);
    file.writeAt(0, h.data(), h.size());
}

void FptMemo::refreshHeader() {
    char h[8] = {};
    if (file_.readAt(0, h, sizeof h) < 8) {
        ErrorRef e =
            makeError(XPP_ERR_CORRUPT, 0, "Not a valid memo file (header too short)", "open memo file");
        e->fileName = file_.path();
        raiseFatal(e);
    }
    nextFree_ = be32(h);
    std::uint32_t bs = std::uint32_t(std::uint8_t(h[6])) << 8 | std::uint8_t(h[7]);
    // A stored size of 0 would divide by zero below.
    blockSize_ = bs ? bs : kDefaultBlockSize;
    const std::uint64_t size = file_.size();
    headerRead(h, size);
    std::uint64_t blocks = (size + blockSize_ - 1) / blockSize_;
    if (nextFree_ < firstBlock()) nextFree_ = firstBlock();
    // A header that lags behind the file must not lead new values over existing bytes: 1000 bytes
    // in 64-byte blocks move nextFree_ up to at least 16, offset 1024.
    if (nextFree_ < blocks) nextFree_ = std::uint32_t(blocks);
    headerDirty_ = false;
}

MemoFile::Data FptMemo::read(std::uint32_t block, const MemoPlace& where) {
    Data out;
    if (block == 0) return out;
    std::uint64_t size = file_.size();
    std::uint64_t off = std::uint64_t(block) * blockSize_;
    char head[8];
    if (block < firstBlock() || off + 8 > size || file_.readAt(off, head, 8) < 8) {
        raiseBadMemo(file_.path(), "memo block past the end of the file", where);
        return out;
    }
    out.type = be32(head);
    std::uint32_t len = be32(head + 4);
    if (off + 8 + len > size) {
        raiseBadMemo(file_.path(), "memo length past the end of the file", where);
        // Where raiseBadMemo() returns, the caller gets an empty value of type 1, not the type
        // from the damaged head.
        out.type = 1;
        return out;
    }
    out.bytes.resize(len);
    if (len) file_.readAt(off + 8, out.bytes.data(), len);
    return out;
}

std::uint32_t FptMemo::write(std::uint32_t oldBlock, const Data& data, bool /*binary*/) {
    // Block 0 stands for the empty value; read() answers it without touching the file.
    if (data.bytes.empty()) return 0;
    std::size_t need = 8 + data.bytes.size();
    std::uint64_t blocks = (need + blockSize_ - 1) / blockSize_;
    std::vector<char> out(std::size_t(blocks * blockSize_), 0);
    putBe32(out.data(), data.type);
    putBe32(out.data() + 4, std::uint32_t(data.bytes.size()));
    std::memcpy(out.data() + 8, data.bytes.data(), data.bytes.size());
    if (oldBlock >= firstBlock()) {
        std::uint64_t off = std::uint64_t(oldBlock) * blockSize_;
        char head[8];
        const std::uint64_t size = file_.size();
        // Only a sound value is written over: one whose length runs past the end of the file is damaged,
        // and its bytes stay as they are.
        if (off + 8 <= size && file_.readAt(off, head, 8) == 8 && off + 8 + be32(head + 4) <= size) {
            // Room is counted in blocks: an old value of 100 bytes takes (108 + 63) / 64 = 2
            // blocks, so up to 120 bytes are written in place and 121 go to new blocks.
            std::uint64_t oldBlocks = (8 + std::uint64_t(be32(head + 4)) + blockSize_ - 1) / blockSize_;
            if (blocks <= oldBlocks) {
                writeFile(off, out.data(), need);
                return oldBlock;
            }
        }
    }
    std::uint32_t block = nextFree_;
    // Written with its zero padding, so the file ends on a block boundary after an append at its
    // end.
    writeFile(std::uint64_t(block) * blockSize_, out.data(), out.size());
    nextFree_ = std::uint32_t(block + blocks);
    headerDirty_ = true;
    return block;
}

void FptMemo::commitHeader() {
    if (!headerDirty_) return;
    char h[4];
    putBe32(h, nextFree_);
    writeHead(h);
    headerDirty_ = false;
}

void FptMemo::zap() {
    file_.truncate(std::uint64_t(firstBlock()) * blockSize_);
    truncated(std::uint64_t(firstBlock()) * blockSize_);
    nextFree_ = firstBlock();
    headerDirty_ = true;
    commitHeader();
}

std::unique_ptr<MemoFile> FptMemo::createSibling(const std::string& path) {
    return createMemoFile(path, MemoKind::Fpt, blockSize_);
}

}  // namespace xpp
