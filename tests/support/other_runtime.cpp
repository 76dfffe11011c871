/*
 * Reads and writes a table and its memo file with raw positioned calls, so that what keeps it
 * apart from another writer is the locks it takes. A memo rewrite goes from the record lock to
 * MemoWriter::write, which reserves blocks under the memo file's own lock, then to the reference
 * in the record, and is checked with readMemo. The parent and the child running the rewrite loop
 * talk through marker files: started, stop and done. Block 0 holds the memo header and records
 * count from 1, which leaves 0 free as the failure answer.
 */
#include "support/other_runtime.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace othertest {

namespace {

// Each byte is widened before its shift: left as an int, a top byte of 0x80 or more would reach
// the sign bit.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// A short write counts as a failure; the rest is not tried again.
bool writeAll(int fd, std::uint64_t offset, const void* data, std::size_t n) {
    return ::pwrite(fd, data, n, off_t(offset)) == ssize_t(n);
}

std::uint64_t fileSize(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
}

// The memo file's block size: 512 for a DBT, the header's for an FPT.
std::uint32_t blockSizeOf(int fd, bool fpt) {
    if (!fpt) return 512;
    unsigned char h[8] = {};
    if (::pread(fd, h, 8, 0) != 8) return 64;
    const std::uint32_t bs = std::uint32_t(h[6]) << 8 | h[7];
    // A zero size falls back to 64 as well, since callers divide by the result. Bytes 02 00 give
    // 512.
    return bs ? bs : 64;
}

}  // namespace

const char* layoutName(Layout l) {
    switch (l) {
        case Layout::Clipper:
            return "clipper";
        case Layout::FoxOld:
            return "foxold";
        case Layout::FoxNew:
            return "foxnew";
    }
    return "";
}

// Any other name, the empty one included, gives Clipper.
Layout layoutNamed(const std::string& name) {
    if (name == "foxold") return Layout::FoxOld;
    if (name == "foxnew") return Layout::FoxNew;
    return Layout::Clipper;
}

// Both lengths are little-endian: bytes 61 01 mean 353. A file shorter than 12 bytes leaves both
// at 0.
TableShape shapeOf(int fd) {
    unsigned char h[12] = {};
    TableShape s;
    if (::pread(fd, h, 12, 0) != 12) return s;
    s.headerLength = std::uint32_t(h[8]) | std::uint32_t(h[9]) << 8;
    s.recordLength = std::uint32_t(h[10]) | std::uint32_t(h[11]) << 8;
    return s;
}

std::uint64_t appendLockOffset(Layout l) {
    switch (l) {
        case Layout::Clipper:
            return 1000000000ull;
        case Layout::FoxOld:
            return 0x40000000ull;
        case Layout::FoxNew:
            return 0x7FFFFFFEull;
    }
    return 0;
}

// Records count from 1; in the FoxOld case recno 0 would wrap around in the unsigned subtraction.
// With a header of 97 and records of 20 bytes, record 3 locks 1000000003 (Clipper), 0x40000000 +
// 137 (FoxOld) or 0x7FFFFFFB (FoxNew, which counts down). None of these falls on the layout's
// append lock byte.
std::uint64_t recordLockOffset(Layout l, const TableShape& s, std::uint32_t recno) {
    switch (l) {
        case Layout::Clipper:
            return 1000000000ull + recno;
        case Layout::FoxOld:
            return 0x40000000ull + s.headerLength + std::uint64_t(recno - 1) * s.recordLength;
        case Layout::FoxNew:
            return 0x7FFFFFFEull - recno;
    }
    return 0;
}

// Polls with the non-blocking F_SETLK, as F_SETLKW could wait past the limit. One try is made even
// with a limit of 0, and any error is retried like a lock held elsewhere. The caller must check
// held().
ByteLock::ByteLock(int fd, std::uint64_t offset, std::chrono::milliseconds limit) : fd_(fd), offset_(offset) {
    const auto until = std::chrono::steady_clock::now() + limit;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset);
    fl.l_len = 1;
    while (!(held_ = ::fcntl(fd, F_SETLK, &fl) == 0) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// POSIX locks belong to the process, not to this object: of two ByteLocks on the same byte in one
// process both succeed, and the first to go frees the byte for both.
ByteLock::~ByteLock() {
    if (!held_) return;
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(offset_);
    fl.l_len = 1;
    ::fcntl(fd_, F_SETLK, &fl);
}

int openShared(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    // Does not wait: an exclusive flock held elsewhere makes the open fail at once. The shared
    // lock stays until the descriptor is closed.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::uint32_t appendRecord(int fd, Layout l, const std::string& record) {
    const TableShape s = shapeOf(fd);
    ByteLock append(fd, appendLockOffset(l));
    if (!append.held()) return 0;
    const std::uint64_t size = fileSize(fd);
    // The division drops the end mark: with a header of 97, records of 20 and a size of 138, 41 /
    // 20 gives 2 records. The new one then starts at 137, over the old mark.
    const std::uint32_t count =
        size > s.headerLength ? std::uint32_t((size - s.headerLength) / s.recordLength) : 0;
    // Taken before the first byte is written. Locals go in reverse order, so this lock is freed
    // first and the append lock last, both after the header count is updated.
    ByteLock rec(fd, recordLockOffset(l, s, count + 1));
    if (!rec.held()) return 0;
    const std::uint64_t at = s.headerLength + std::uint64_t(count) * s.recordLength;
    for (std::size_t i = 0; i < record.size(); ++i)
        if (!writeAll(fd, at + i, record.data() + i, 1)) return 0;
    const char eof = 0x1A;
    if (!writeAll(fd, at + s.recordLength, &eof, 1)) return 0;
    unsigned char n[4];
    // Low byte first: 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i) n[i] = static_cast<unsigned char>(((count + 1) >> (8 * i)) & 0xFF);
    if (!writeAll(fd, 4, n, 4)) return 0;
    return count + 1;
}

std::uint32_t MemoWriter::nextFree() const {
    unsigned char h[4] = {};
    if (::pread(fd, h, 4, 0) != 4) return 0;
    return fpt ? be32(h) : le32(h);
}

std::uint32_t MemoWriter::write(const std::string& text) {
    // Held until the return, so that reading the next free block and moving it on are one step to
    // other writers that take this lock.
    ByteLock header(fd, 0);
    if (!header.held()) return 0;
    const std::uint32_t bs = blockSizeOf(fd, fpt);
    std::string bytes;
    if (fpt) {
        const std::uint32_t n = std::uint32_t(text.size());
        // The length counts the text alone, not these 8 bytes.
        const unsigned char head[8] = {0,
                                       0,
                                       0,
                                       1,
                                       static_cast<unsigned char>(n >> 24),
                                       static_cast<unsigned char>(n >> 16),
                                       static_cast<unsigned char>(n >> 8),
                                       static_cast<unsigned char>(n)};
        bytes.assign(reinterpret_cast<const char*>(head), 8);
        bytes += text;
    } else {
        bytes = text + "\x1A\x1A";
    }
    // Rounds up: 612 characters in a DBT make 614 bytes, thus 2 blocks. The padding below fills
    // the last block, so the file ends on a block boundary.
    const std::uint32_t blocks = std::uint32_t((bytes.size() + bs - 1) / bs);
    bytes.resize(std::size_t(blocks) * bs, '\0');
    const std::uint32_t block = nextFree();
    // In pieces of 4 bytes, as a small write buffer gives them: a writer that does not honour the header
    // lock finds the file grown part of the way.
    for (std::size_t at = 0; at < bytes.size(); at += 4)
        if (!writeAll(fd, std::uint64_t(block) * bs + at, bytes.data() + at,
                      std::min<std::size_t>(4, bytes.size() - at)))
            return 0;
    // The header moves on only after the whole value is written; a write that failed earlier
    // leaves these blocks free for the next one.
    const std::uint32_t next = block + blocks;
    unsigned char h[4];
    for (int i = 0; i < 4; ++i)
        h[i] = static_cast<unsigned char>(fpt ? (next >> (24 - 8 * i)) & 0xFF : (next >> (8 * i)) & 0xFF);
    if (!writeAll(fd, 0, h, 4)) return 0;
    return block;
}

// Takes no lock itself. A block past the end of the file gives an empty text and 0 blocks.
StoredMemo readMemo(int fd, bool fpt, std::uint32_t block) {
    StoredMemo m;
    if (block == 0) return m;
    const std::uint32_t bs = blockSizeOf(fd, fpt);
    const std::uint64_t at = std::uint64_t(block) * bs, size = fileSize(fd);
    if (at >= size) return m;
    std::size_t used = 0;
    if (fpt) {
        unsigned char head[8];
        if (::pread(fd, head, 8, off_t(at)) != 8) return m;
        const std::uint32_t n = be32(head + 4);
        // Checked before the resize, so a garbled length cannot ask for up to 4 GB.
        if (at + 8 + n > size) return m;
        m.text.resize(n);
        if (n && ::pread(fd, m.text.data(), n, off_t(at + 8)) != ssize_t(n)) return {};
        used = 8 + n;
    } else {
        char chunk[4096];
        for (std::uint64_t pos = at; pos < size;) {
            const ssize_t n = ::pread(fd, chunk, sizeof chunk, off_t(pos));
            if (n <= 0) break;
            const void* end = std::memchr(chunk, 0x1A, std::size_t(n));
            // The first 0x1A ends the text, even when it lies in a later chunk; without one the
            // text runs to the end of the file.
            if (end) {
                m.text.append(chunk, static_cast<const char*>(end) - chunk);
                break;
            }
            m.text.append(chunk, std::size_t(n));
            pos += std::uint64_t(n);
        }
        used = m.text.size() + 2;
    }
    m.blocks = std::uint32_t((used + bs - 1) / bs);
    return m;
}

// Closing the descriptor drops every POSIX lock this process holds on the file; while holding one,
// use the overload that takes a descriptor.
StoredMemo readMemo(const std::string& memoPath, bool fpt, std::uint32_t block) {
    const int fd = ::open(memoPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    StoredMemo m = readMemo(fd, fpt, block);
    ::close(fd);
    return m;
}

// Depends on its arguments alone, so a reader can rebuild the expected text. Round 3 gives 2148
// characters, round 4 gives 612: the changing length makes the block counts vary.
std::string memoText(std::uint32_t recno, int round) {
    std::string text = "other " + std::to_string(recno) + " round " + std::to_string(round) + " ";
    text.resize(std::size_t(round % 4 + 1) * 512 + 100, 'o');
    return text;
}

namespace {

bool exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

}  // namespace

// Exit codes: 2 for a file that did not open, 3 for a record lock not had, 4 for a failed memo
// write, 5 for a failed reference write, 6 for overwritten memos.
int rewriteMemosAsOtherRuntime() {
    const int table = openShared(zytest::envText("OT_TABLE"));
    MemoWriter memo{openShared(zytest::envText("OT_MEMO")), zytest::envText("OT_FPT") == "1"};
    if (table < 0 || memo.fd < 0) return 2;
    const Layout layout = layoutNamed(zytest::envText("OT_LAYOUT"));
    const std::size_t fieldOffset = std::stoul(zytest::envText("OT_FIELD"));
    const std::uint32_t first = std::uint32_t(std::stoul(zytest::envText("OT_FIRST")));
    const std::uint32_t last = std::uint32_t(std::stoul(zytest::envText("OT_LAST")));
    const std::string stop = zytest::envText("OT_STOP");
    const TableShape shape = shapeOf(table);
    // Made only after both opens, so whoever sees it knows that the shared locks are in place.
    std::ofstream(zytest::envText("OT_STARTED")).put('1');
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    // The block of each value written, checked after every write: a block given to another record too is
    // overwritten by its writer sooner or later.
    std::vector<std::uint32_t> blocks(last - first + 1, 0);
    int round = 0, damaged = 0;
    do {
        ++round;
        for (std::uint32_t recno = first; recno <= last; ++recno) {
            // Held to the end of the pass, through the check and the pause.
            ByteLock lock(table, recordLockOffset(layout, shape, recno));
            if (!lock.held()) return 3;
            const std::uint32_t block = memo.write(memoText(recno, round));
            if (!block) return 4;
            char ref[10];
            putMemoRef(ref, block);
            const std::uint64_t at =
                shape.headerLength + std::uint64_t(recno - 1) * shape.recordLength + fieldOffset;
            if (::pwrite(table, ref, 10, off_t(at)) != 10) return 5;
            blocks[recno - first] = block;
            for (std::uint32_t r = first; r <= last; ++r) {
                const std::uint32_t b = blocks[r - first];
                // Records after recno still hold the previous round's text: at record 2 of 1 to 3
                // in round 5, record 3 is expected from round 4. In round 1 their block is still 0
                // and they are skipped.
                const int written = r <= recno ? round : round - 1;
                if (b && readMemo(memo.fd, memo.fpt, b).text != memoText(r, written) && damaged++ < 5)
                    std::fprintf(stderr, "record %u: its memo at block %u was overwritten\n", r, b);
            }
            // A pause between values, as a program does other work between its writes.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    } while (!exists(stop) && std::chrono::steady_clock::now() < until);
    std::ofstream done(zytest::envText("OT_DONE"));
    // The stop file is looked at only between rounds, so every record ends on the same round.
    for (std::uint32_t recno = first; recno <= last; ++recno) done << round << "\n";
    return damaged ? 6 : 0;
}

int OtherProgram::finish() {
    // Must come before the wait: the child looks for this name after each round, whatever the file
    // holds.
    std::ofstream(stopPath).put('1');
    return child.wait();
}

OtherProgram::~OtherProgram() {
    if (child.pid > 0) finish();
}

std::vector<int> lastRounds(const std::string& donePath) {
    std::ifstream in(donePath);
    std::vector<int> rounds;
    for (int r; in >> r;) rounds.push_back(r);
    return rounds;
}

// Characters other than digits are skipped, so a blank field gives 0, which readMemo takes as no
// memo.
std::uint32_t memoRef(const char* at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 10; ++i)
        if (at[i] >= '0' && at[i] <= '9') v = v * 10 + std::uint32_t(at[i] - '0');
    return v;
}

// Right-aligned with blanks and no terminator; the largest 32-bit number, 4294967295, fills the 10
// places exactly.
void putMemoRef(char* at, std::uint32_t block) {
    std::string digits = std::to_string(block);
    std::memset(at, ' ', 10);
    std::memcpy(at + 10 - digits.size(), digits.data(), digits.size());
}

}  // namespace othertest
