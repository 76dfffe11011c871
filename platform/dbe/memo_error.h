// The error of a memo reference that points outside its memo file, and where that memo is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sys/error.h"

namespace xpp {

// Where a memo value is: the table file, the record number and the field's name.
struct MemoPlace {
    std::string table;
    std::uint32_t record = 0;
    std::string field;
};

// Raises genCode 73 (operation "memo read") for a damaged memo reference of the memo file `path`
// (canDefault); its `args` are the table, the record and the field of `where`. Returns when the handler
// chose the default: the caller then reads the empty value.
void raiseBadMemo(const std::string& path, const std::string& reason, const MemoPlace& where);

// The place of the memo whose damage `e` tells; nullopt when `e` is no damaged memo's error.
std::optional<MemoPlace> damagedMemoPlace(const Error& e);

}  // namespace xpp
