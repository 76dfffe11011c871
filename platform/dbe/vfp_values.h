// What a Visual FoxPro table keeps of its values beside the fields' bytes: the NULL bits of `_NullFlags` and
// the counters of its autoincrement fields, for the current area.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xpp {

// Whether field `index` of the current record holds NULL: a Visual FoxPro field that may hold NULL with its
// NULL bit set (fieldGet then reads the bytes stored). False for every other field. Raises as fieldGet does
// for a bad index or no open table.
bool fieldIsNull(int index);

// The counter of an autoincrement integer field (I 4, flags 0x0C): the value the next record takes and the
// step the counter then grows by (descriptor bytes 19-22 and 23).
struct FieldCounter {
    std::string name;
    std::uint32_t next = 0;
    std::uint8_t step = 0;
    bool operator==(const FieldCounter&) const = default;
};

// The counters of the current area's autoincrement integer fields; none without a table.
std::vector<FieldCounter> dbCounters();

// For a table made from another (Modify Structure's new file), once it holds the other's records with their
// numbers: each I 4 field of a Visual FoxPro table named in `counters` becomes an autoincrement field again
// (flags 0x0C, version byte 0x31 where it was 0x30) counting on from where the other's counter stood, written
// to the header. The records are not renumbered. Other tables and fields are left as they are.
void dbKeepCounters(const std::vector<FieldCounter>& counters);

}  // namespace xpp
