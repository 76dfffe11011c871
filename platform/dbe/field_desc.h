// One field of a table's structure, as the data components store and report it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xpp {

struct FieldDesc {
    std::string name;          // upper case, at most 10 characters
    char type = 'C';           // 'C','N','F','D','L','M','V','I','B','Y','T','@','+' (and 'G','P' from Fox)
    std::uint32_t len = 0;     // bytes in the record
    std::uint32_t dec = 0;     // decimals (N, F, B, I)
    std::uint32_t offset = 0;  // byte offset in the record; the delete flag is byte 0
    std::uint8_t flags = 0;    // Fox field flags byte (kept as read)
    // Autoincrement: every appended record takes `autoNext`, which then grows by `autoStep` (descriptor bytes
    // 19-22 and 23). Set for + fields and for Visual FoxPro I fields flagged 0x08.
    bool autoIncrement = false;
    std::uint32_t autoNext = 0;
    std::uint8_t autoStep = 0;
    // Visual FoxPro tables (0x30-0x32): the field's bits in the record's `_NullFlags` (-1: none). `nullBit`
    // for a field that may hold NULL (flags 0x02), `lengthBit` for V and Q, which are then stored in the
    // record (set: the value is shorter than the field, its length in the field's last byte).
    int nullBit = -1;
    int lengthBit = -1;
    bool inRecordVar() const { return lengthBit >= 0; }
};

// Record layout: the fields and the record length (delete flag included).
struct TableLayout {
    std::vector<FieldDesc> fields;  // the table's fields, less the system columns
    std::uint32_t recordLength = 1;
    // Visual FoxPro's system column `_NullFlags` (type 0, flags 0x01): its place in the record (length 0:
    // none). It is no field: only the codec reads and writes its bits.
    std::uint32_t nullFlagsOffset = 0;
    std::uint32_t nullFlagsLength = 0;

    // 0-based index of the field named `name` (case-blind, trailing blanks ignored); -1 when none.
    int find(std::string_view name) const;
    // True when a field takes its value from an autoincrement counter on append.
    bool hasAutoIncrement() const;
};

}  // namespace xpp
