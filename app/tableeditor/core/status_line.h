#pragma once
// The status line of a table window: what it is built from, and the text.

#include <cstdint>
#include <string>

namespace zy {

// What the status line of a work area says, read from the area without formatting anything: two reads
// that answer equal facts give the same text.
struct StatusFacts {
    bool open = false;  // false: the area holds no table ("<EOF>")
    std::string tag, key;
    bool readOnly = false, shared = false;
    std::string engine;
    std::uint32_t records = 0;
    bool operator==(const StatusFacts&) const = default;
};

// The facts of work area `nArea` (the current area is kept); a read-only window says "READONLY".
StatusFacts ReadStatusFacts(int nArea, bool lReadOnly);
// The text of `f`: "TAG: " order name, ", KEY: " key, ", " mode, ", DBE: " engine, ", RECORDS: " LASTREC;
// "<EOF>" when the area holds no table.
std::string StatusText(const StatusFacts& f);

}  // namespace zy
