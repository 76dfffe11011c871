// Whether every open order can make its key and FOR condition for a record before that record is written,
// so that a single write (a cell, a paste, a duplicate, an append, a delete mark) never meets the table
// engine's run-time error for an order's key on the way.
#pragma once

#include <optional>
#include <string>

#include "platform/dbe/work_area.h"

namespace zy {

// Why `trial` cannot be written in the current area: "Can't evaluate expression (Key <key>) of order
// <name> on record <n>: <why>" (or "(For <condition>)"), <n> the record the trial stands for (the next
// record number for an append). nullopt when every open order makes its key and FOR condition, or no table
// is open. Nothing is written or changed.
// REQUIRES: every value of `trial` fits its field (FieldRefusal).
std::optional<std::string> OrderRefusal(const xpp::RecordTrial& trial);

// The trials of single writes: the current record with field `pos` holding `value`; the current record with
// its delete flag set to `deleted`; the record an append adds, blank.
xpp::RecordTrial FieldTrial(int pos, const xpp::Value& value);
xpp::RecordTrial MarkTrial(bool deleted);
xpp::RecordTrial AppendTrial();

}  // namespace zy
