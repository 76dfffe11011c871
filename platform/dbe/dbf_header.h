// The DBF file header and field descriptors: parsing every variant the other runtimes write, and writing the
// layout of our two dialects (Clipper-style for DBFDBE, FoxPro 2.x for FOXDBE). See FORMAT.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbe/field_desc.h"

namespace xpp {

enum class DbfDialect { Clipper, Fox };

struct DbfHeader {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint8_t tableFlags = 0;  // byte 28
    std::uint8_t codePage = 0;    // byte 29
    TableLayout layout;

    bool vfp() const { return version == 0x30 || version == 0x31 || version == 0x32; }
    bool dbase4Memo() const { return version == 0x8B || version == 0xCB; }

    // Parses a header read from the start of a file of `fileSize` bytes (`bytes` holds at least 32 bytes,
    // and the descriptors when present). Answers "" or the reason the header is not a valid DBF header.
    static std::string parse(const std::vector<char>& bytes, std::uint64_t fileSize, DbfHeader& out);
    // Bytes needed to parse: the 32-byte header tells the header length.
    static std::uint32_t headerLengthOf(const char* first32);

    // A new header for `fields` (names, types, lengths, decimals set) in `dialect`: offsets, record and
    // header lengths, version byte. REQUIRES: the fields were validated.
    static DbfHeader make(std::vector<FieldDesc> fields, DbfDialect dialect);
    // A new Visual FoxPro header of `version` (0x30-0x32) for `fields` (validated in that form, each field's
    // flags byte set: 0x02 may hold NULL, 0x04 binary): offsets, the system column `_NullFlags` after the
    // fields when a field takes a bit in it (the NULL bits, the lengths of V and Q), the memo flag (0x02 of
    // byte 28) with `structuralIndex` as 0x01, the code page byte 0x03 (Windows-1252) and the 263-byte
    // backlink of a free table. REQUIRES: the fields were validated.
    static DbfHeader makeVisualFoxPro(std::vector<FieldDesc> fields, std::uint8_t version,
                                      bool structuralIndex);
    // The header bytes (headerLength of them) with today's date as last update.
    std::vector<char> serialize(DbfDialect dialect) const;
    // The first 32 bytes only (what changes after the creation: date, record count, flags).
    void serializeFirst32(DbfDialect dialect, char* out) const;
    // The autoincrement counter of `f` into its 32-byte descriptor (bytes 19-23).
    static void putAutoIncrement(const FieldDesc& f, char* descriptor);
    // Takes the autoincrement counters from header bytes read from the file (the descriptors included).
    void readAutoIncrements(const char* bytes);
    // Where the descriptor of field `index` (0-based) starts in the file.
    static std::uint32_t descriptorOffset(std::size_t index) { return std::uint32_t(32 + 32 * index); }
};

}  // namespace xpp
