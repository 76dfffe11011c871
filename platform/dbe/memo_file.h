// A memo file (DBT or FPT): variable-length values in blocks, referenced from the DBF record by block number.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dbe/memo_error.h"
#include "platform/dbe/os_file.h"

namespace xpp {

enum class MemoKind { Dbt, Dbt4, Fpt };
class MemoFile;

// Opens an existing memo file and locks the whole file (`flock`) as the table's open does: exclusively for
// an exclusive open, shared for a shared one. nullptr when another open holds the file in a way that
// excludes this one. Raises genCode 71 when it cannot be opened, 41 when its header is unusable.
std::unique_ptr<MemoFile> openMemoFile(const std::string& path, MemoKind kind, bool writable, bool exclusive);

class MemoFile {
  public:
    virtual ~MemoFile() = default;
    MemoFile() = default;
    MemoFile(const MemoFile&) = delete;
    MemoFile& operator=(const MemoFile&) = delete;

    struct Data {
        std::string bytes;
        std::uint32_t type = 1;  // FPT record type: 0 picture, 1 text, 2 object
    };

    // The value at `block` (0: the empty value), the memo of `where`. A block outside the file, a length
    // that runs past its end, or a DBT text that its end cuts off before the end mark raises genCode 73
    // naming `where` (raiseBadMemo; canDefault: the default answer reads the empty value).
    virtual Data read(std::uint32_t block, const MemoPlace& where) = 0;
    // Stores `data` and answers its block (0 for the empty value): in place over `oldBlock` when it fits
    // there and the value there is whole (a damaged one is never written over), else at the end. `binary`
    // values must come back byte for byte (0x1A included). REQUIRES: the caller excludes other writers
    // (exclusive use, or the table's append lock and the memo file's header lock held, the header read again
    // under them).
    virtual std::uint32_t write(std::uint32_t oldBlock, const Data& data, bool binary) = 0;
    // Writes the header (next free block) when it changed.
    virtual void commitHeader() = 0;
    // Re-reads the header: another process may have appended.
    virtual void refreshHeader() = 0;
    // Empties the file (header only).
    virtual void zap() = 0;
    // A new, empty memo file of the same kind and block size at `path` (replacing a file of that name).
    virtual std::unique_ptr<MemoFile> createSibling(const std::string& path) = 0;
    virtual const std::string& path() const = 0;
    virtual void sync() = 0;

    // The header lock: byte 0 of the memo file, exclusively, as other programs hold it while they read the
    // header and give out blocks. Waits at most `patience`; answers whether it is held. A file opened
    // read-only takes none (nothing writes through it).
    bool lockHeader(std::chrono::milliseconds patience);
    void unlockHeader();

    // A write unit (one record written with its memo and order files): what the writes change from
    // beginUnit() on, abandonUnit() puts back (the file cut back, bytes in place restored, the header read
    // again); endUnit() keeps it. Nothing happens outside a unit.
    void beginUnit();
    void endUnit();
    void abandonUnit();
    bool inUnit() const { return undo_.active(); }

    // The file was changed other than through this object (a pack's copy put in place): what this open knew
    // of its size and header is not used again before refreshHeader() reads them.
    void changedElsewhere() { known_ = false; }

  protected:
    virtual OsFile& osFile() = 0;

    // For the kinds of memo file. The header was read from the file, `head` its first four bytes (the next
    // free block as stored), together with the file's size.
    void headerRead(const char* head, std::uint64_t size);
    // Writes through osFile() (a value's blocks), keeping what this open knows of the file.
    void writeFile(std::uint64_t offset, const char* bytes, std::size_t n);
    // Writes the file's first four bytes (the next free block). In a unit the bytes they overwrite are kept
    // from what this open knows, when it knows them, instead of being read.
    void writeHead(const char* head);
    // The file was cut to `size` bytes through osFile().
    void truncated(std::uint64_t size);

  private:
    friend std::unique_ptr<MemoFile> openMemoFile(const std::string& path, MemoKind kind, bool writable,
                                                  bool exclusive);
    // Whether the size and the first four bytes below are what the file holds: known from the last read of
    // the header and the writes since, while no other program may change the file (an exclusive open, or a
    // shared one holding the header lock since before that read). A unit starts from them, so that a value
    // written asks the system for nothing but the write (a size asked for also makes the system note the
    // file's times afresh at the next write).
    bool known() const { return known_ && (exclusive_ || headerLocked_); }

    WriteUndo undo_;
    bool exclusive_ = false;  // opened exclusively: no other open changes the file
    bool headerLocked_ = false;
    bool known_ = false;
    std::uint64_t knownSize_ = 0;
    char knownHead_[4] = {};
};

// Creates an empty memo file (replacing one of that name). Raises genCode 70 on failure.
std::unique_ptr<MemoFile> createMemoFile(const std::string& path, MemoKind kind, std::uint32_t blockSize = 0);

}  // namespace xpp
