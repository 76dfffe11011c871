// LOCATE and CONTINUE on the current work area, and the condition each area keeps for CONTINUE.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// DBLOCATE(for, while, next, record, rest): searches the scope (the rules of db_eval_scan.h) for the first
// record whose FOR holds and stops on it with FOUND() true; otherwise FOUND() is false and the pointer is
// where the scan ended (end of file, the record whose WHILE failed, or the record after the NEXT-th). The
// FOR and WHILE conditions are kept for DBCONTINUE in this area until the next locate or until it closes.
// A missing FOR matches every record. Raises 68 without a table, 2 for arguments of the wrong type or a
// FOR/WHILE that gives no logical. Answers FOUND().
bool dbLocate(const Value& forBlock, const Value& whileBlock = {}, const Value& next = {},
              const Value& record = {}, const Value& rest = {});
// DBCONTINUE(): searches on from the record after the current one, to the end of the scan, with the kept
// conditions (the NEXT count is not reapplied). False, with nothing moved and FOUND() false, when the area
// has no locate.
bool dbContinue();

}  // namespace xpp
