// Whether an expression can be evaluated on any thread that shows it the same record: it reads nothing but
// fields of the current area's record, its number and delete flag, and the calling thread's settings, and
// changes nothing. Order builds evaluate such keys and FOR conditions on several threads at once.
#pragma once

#include <functional>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// True when `block` was compiled from an expression without parameters made only of literals (text,
// number, date, logical, NIL), bare names for which `recordField` answers true, operators other than
// assignment and increment, IIF, array literals, and calls of library functions other than TYPE and the
// table functions that look beyond the record (FIELDGET, EOF, BOF, FOUND, DBFILTER, ORDKEY, INDEXKEY, and
// ALIAS, SELECT and USED with an argument). False for every other block: one that calls an application
// function, reads a public variable, names another area or makes a code block.
bool readsRecordOnly(const Block& block, const std::function<bool(std::string_view name)>& recordField);

}  // namespace xpp
