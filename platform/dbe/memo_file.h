// A memo file (DBT or FPT): variable-length values in blocks, referenced from the DBF record by block number.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dbe/os_file.h"

namespace xpp {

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

    // The value at `block` (0: the empty value). A block outside the file, or a length that runs past its
    // end, raises genCode 73 (canDefault: the default answer reads the empty value).
    virtual Data read(std::uint32_t block) = 0;
    // Stores `data` and answers its block (0 for the empty value): in place over `oldBlock` when it fits
    // there, else at the end. `binary` values must come back byte for byte (0x1A included).
    // REQUIRES: the caller excludes other writers (exclusive use, or the table's append lock and the memo
    // file's header lock held, the header read again under them).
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

  protected:
    virtual OsFile& osFile() = 0;

  private:
    WriteUndo undo_;
};

enum class MemoKind { Dbt, Dbt4, Fpt };

// Opens an existing memo file and locks the whole file (`flock`) as the table's open does: exclusively for
// an exclusive open, shared for a shared one. nullptr when another open holds the file in a way that
// excludes this one. Raises genCode 71 when it cannot be opened, 41 when its header is unusable.
std::unique_ptr<MemoFile> openMemoFile(const std::string& path, MemoKind kind, bool writable, bool exclusive);
// Creates an empty memo file (replacing one of that name). Raises genCode 70 on failure.
std::unique_ptr<MemoFile> createMemoFile(const std::string& path, MemoKind kind, std::uint32_t blockSize = 0);

}  // namespace xpp
