// Opening tables in new work areas of the calling thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace zy {

// Opens `cFile` in a new work area through the engine `cDBE`: exclusive when lExcUse is true (NIL counts as
// false), read-only when lReadOnly is true (NIL: the engine's default), under the alias made from the file
// name (TableAlias) and made unique (UniqueAlias); `cAlias` is not used. For engines whose name holds "NTX"
// or "CDX", and unless lNoIndex is true, the index file named like cFile without its last four characters
// plus the engine's index extension (OwnIndexFile) is added when it exists, its first order controlling. At
// most two attempts, each refused one followed by RetryWait. True when the table is open; the new area is
// then current. False at once when the file is open in the thread already; false after two refusals; false
// after any run-time error of the open, shown as "Error opening file: (" + ErrorText(error) + ")". The
// caller's error handler is in force again on return; the exclusive setting is off after an exclusive open.
// With `into`, the table opens in that work area (closing what it holds) under that alias instead: a table
// reopened for its window keeps the area and the alias that the window's browse names.
struct NetUseArea {
    int area = 0;
    std::string alias;
};
bool NetUse(std::string_view cFile, const xpp::Value& lExcUse, const xpp::Value& cAlias,
            const xpp::Value& lNoIndex, std::string_view cDBE, const xpp::Value& lReadOnly = {},
            const std::optional<NetUseArea>& into = std::nullopt);

// NetUse that shows nothing, for callers that say what went wrong themselves: the message NetUse would show
// is put into `failure` instead ("" when the open succeeded, the file is open in the thread already or it was
// refused twice, where NetUse shows nothing either).
bool NetUseQuiet(std::string& failure, std::string_view cFile, const xpp::Value& lExcUse,
                 const xpp::Value& lNoIndex, std::string_view cDBE);

// The alias made from a file name: the part after the last "/" or "\" (or after a drive's ":"), without the
// extension when the last "." stands in that part, each character beyond ASCII in it as "_" (asciiName:
// ünï.dbf gives "_n_"). "" when that gives no identifier.
std::string TableAlias(std::string_view cFile);

// `cAlias`, or when an area of the thread carries it, `cAlias` with Ntrim(1), then Ntrim(2), ... appended to
// the growing text (CUSTOMER, CUSTOMER1, CUSTOMER12, ...) until no area carries it. The current area stays.
std::string UniqueAlias(std::string cAlias);

// Whether an area of the run of used areas from area 1 holds `cFile`: the area's file name equals it after
// upper-casing both, with no other normalisation.
bool FileInUse(std::string_view cFile);

// The number of areas from area 1 up to the first area that holds no table.
int AreasInUse();

// The aliases of those areas, in area order.
std::vector<std::string> AliasNames();

}  // namespace zy
