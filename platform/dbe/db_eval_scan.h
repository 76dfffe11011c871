// The record scan under a scope (FOR, WHILE, NEXT, RECORD, REST) that DBEVAL, locate, import and export
// share.
//
// Start point: with no WHILE, no NEXT, no RECORD and REST false, the scan starts at the top of the
// controlling order; otherwise at the current record. RECORD n visits record n only. Only records the area
// lets through are visited (filter, scope, SET DELETED). WHILE is evaluated first on every visited record
// and a false WHILE ends the scan on that record without processing it; NEXT n ends the scan after n
// visited records; FOR is evaluated on every visited record that passed WHILE. The area is current
// whenever a block runs, whatever area an earlier block left current. A condition compiled from ".T." alone,
// also inside a counting block, is not evaluated: it holds, and the counting block counts the visit
// (scan_condition.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/dbe/work_area.h"
#include "platform/value/value.h"

namespace xpp {

struct ScanScope {
    Value forBlock;                       // NIL: every visited record matches
    Value whileBlock;                     // NIL: no WHILE
    long next = -1;                       // < 0: no NEXT; else the scan ends after `next` visited records
    std::optional<std::uint32_t> record;  // RECORD n (0: no record is visited)
    bool rest = false;
    std::uint32_t lastRecno = 0;  // >0: records with a higher number are passed over unvisited

    bool fromTop() const { return whileBlock.isNil() && next < 0 && !record && !rest; }
};

// Builds the scope from the runtime's arguments (NIL or blocks; NIL or numbers; NIL or logical). NEXT 0 (or
// less) and RECORD 0 visit no record. Raises genCode 2 naming `operation` for arguments of another type.
ScanScope makeScanScope(const Value& forBlock, const Value& whileBlock, const Value& next,
                        const Value& record, const Value& rest, std::string_view operation);

// What the scan does after a matching record.
enum class ScanStep { Next, Stop };

// Runs the scan on `area`: `onMatch` runs for every visited record whose FOR holds, with `area` current and
// positioned on it; answering Stop ends the scan with the pointer on that record. Otherwise the scan skips
// forward after each visited record and ends at the end of file, at a false WHILE (pointer on that record)
// or after NEXT records (pointer on the record after the last visited); NEXT 0 does not move the pointer.
// Ends quietly when a block closes the area. Errors raised in the blocks propagate; the pointer is then on
// the record being visited. Answers the number of visited records.
long scanArea(WorkArea& area, const ScanScope& scope, std::string_view operation,
              const std::function<ScanStep()>& onMatch);

}  // namespace xpp
