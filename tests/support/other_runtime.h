// Another xBase program beside ours, as platform/dbe/FORMAT.md describes it: raw reads and writes of a table
// and its memo file under POSIX byte-range locks (process locks, as such programs take them) at the offsets
// of the table's layout. Used in child processes of the tests; every wait has a time limit.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace othertest {

// Where the other program locks a table: the Clipper offsets (NTX driver), the FoxPro offsets of the old
// variant (CDX driver, no structural CDX open) or of the new one (structural CDX open, or a VFP table).
enum class Layout { Clipper, FoxOld, FoxNew };
const char* layoutName(Layout l);
Layout layoutNamed(const std::string& name);

struct TableShape {
    std::uint32_t headerLength = 0, recordLength = 0;
};
TableShape shapeOf(int fd);

std::uint64_t appendLockOffset(Layout l);
std::uint64_t recordLockOffset(Layout l, const TableShape& s, std::uint32_t recno);

// An exclusive POSIX lock on one byte of the file, held until the object goes. Waits at most `limit`.
class ByteLock {
  public:
    ByteLock(int fd, std::uint64_t offset, std::chrono::milliseconds limit = std::chrono::seconds(20));
    ~ByteLock();
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;
    bool held() const { return held_; }

  private:
    int fd_;
    std::uint64_t offset_;
    bool held_ = false;
};

// Opens a file read-write with a shared whole-file lock (`flock`), as the other program's shared open
// does; -1 when it cannot.
int openShared(const std::string& path);

// Appends `record` (recordLength bytes) as the other program does: under the append lock, the record count
// from the file size, the new record locked, written (byte by byte, so that a writer that does not honour
// the lock meets it half-written) with the end mark, and the header's count updated. Answers the record
// number, 0 when a lock was not had.
std::uint32_t appendRecord(int fd, Layout l, const std::string& record);

// A memo file as the other program writes it: DBT (512-byte blocks, text ended by 0x1A 0x1A) or FPT
// (block size from the header, big-endian block header type 1 and length).
struct MemoWriter {
    int fd = -1;
    bool fpt = false;
    // The next free block in the header.
    std::uint32_t nextFree() const;
    // Under the memo file's header lock (byte 0): reads the next free block, writes `text` there in pieces
    // and the header last. Answers the first block, 0 when the lock was not had.
    std::uint32_t write(const std::string& text);
};

// A memo value as the files hold it: the text of block `block` and the blocks it takes.
struct StoredMemo {
    std::string text;
    std::uint32_t blocks = 0;
};
StoredMemo readMemo(const std::string& memoPath, bool fpt, std::uint32_t block);
StoredMemo readMemo(int fd, bool fpt, std::uint32_t block);

// What the other program writes into the memo of its record `recno` in round `round` (always into new
// blocks: one to four of 512 bytes and a little more).
std::string memoText(std::uint32_t recno, int round);

// The body of a child scenario: the other program rewrites the memos of records OT_FIRST..OT_LAST of table
// OT_TABLE (memo file OT_MEMO, FPT when OT_FPT is 1, the memo field at record offset OT_FIELD, locks of
// layout OT_LAYOUT) round after round, each under its record lock and the memo file's header lock. It says
// that it runs by making file OT_STARTED; it pauses briefly after each value; at file OT_STOP it ends its
// round, writes the last round of each of its records into file OT_DONE (one number a line) and answers 0. It
// runs one round at least. After each value it reads back every value of its records: one that another writer
// overwrote makes the answer 6.
int rewriteMemosAsOtherRuntime();
// A child running rewriteMemosAsOtherRuntime: told to stop (and waited for) at the latest when it goes.
struct OtherProgram {
    zytest::Child child;
    std::string stopPath;
    // Makes the stop file and waits for the child's end; answers its exit code.
    int finish();
    ~OtherProgram();
};

// The last rounds OT_DONE holds.
std::vector<int> lastRounds(const std::string& donePath);

// The memo reference (10 ASCII digits) at `at` in a record.
std::uint32_t memoRef(const char* at);
void putMemoRef(char* at, std::uint32_t block);

}  // namespace othertest
