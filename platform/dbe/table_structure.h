// Checks a structure array for DBCREATE and turns it into field descriptions.
#pragma once

#include <vector>

#include "platform/dbe/field_desc.h"
#include "platform/value/value.h"

namespace xpp {

// Rows {name, type, len, dec}. Names lose trailing blanks, are cut to 10 characters and upper-cased, and
// must be identifiers (genCode 1), unique (67). Types: C (1..65000 bytes), N and F (1..20, decimals 0 or at
// most len - 2), D (8), L (1), M and V (10), I (2, 4 or 8; decimals 0..18), B (8; decimals 0..15), Y (8, 4
// decimals), T and @ (8), + (4, counter from 1 in steps of 1); lengths of D, L, M, V, B, Y, T, @, + are
// normalised. Other types raise 62, bad lengths or decimals 63. The record may not exceed 65535 bytes (63).
// `allowedTypes` limits the letters.
// With `visualFoxPro` the rows are judged as fields of a Visual FoxPro table, whatever `allowedTypes` says:
// types C, N, F, D, L, M, V, Q, I, B, Y and T; C, V and Q of 1..254 bytes, kept in the record; M 4 (its
// block number in binary); I 4.
std::vector<FieldDesc> validateStructure(const Value& structure, std::string_view allowedTypes,
                                         bool visualFoxPro = false);

}  // namespace xpp
