// Field values <-> their bytes in a DBF record (one field at a time), and memo references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbe/field_desc.h"
#include "platform/value/value.h"

namespace xpp {

// True for fields whose data lives in the memo file (M, V, G, P, W).
bool isMemoField(const FieldDesc& f);

// Reads a non-memo field. Text as stored (C), numbers with the field's width and decimals (N, F, I, B, Y),
// dates (D; blanks or no valid date: empty), logicals (L), T as text "YYYYMMDDhhmmss" (blank when empty).
Value decodeField(const FieldDesc& f, const char* bytes);
// Writes a non-memo field. Raises genCode 62 for a value of the wrong type and 63 for a number that does not
// fit; nothing is written then. Text longer than the field is cut, shorter is blank-padded.
void encodeField(const FieldDesc& f, const Value& v, char* bytes);
// The bytes of the field in a new record (blanks; zeros for binary fields).
void blankField(const FieldDesc& f, char* bytes);

// Memo references: 10 ASCII digits right-aligned (blanks = none) or, for 4-byte fields, LE32.
std::uint32_t memoBlock(const FieldDesc& f, const char* bytes);
void setMemoBlock(const FieldDesc& f, char* bytes, std::uint32_t block);

// Numbers as a DBF N field stores them: right-aligned in `len`, `dec` decimals, rounded half away from
// zero. False when the number does not fit (or is not finite).
bool formatNumber(double v, int len, int dec, std::string& out);
// Julian day numbers of the proleptic Gregorian calendar; 0 for a day that does not exist.
std::int32_t julianDay(int y, int m, int d);
void civilDate(std::int32_t jd, int& y, int& m, int& d);

}  // namespace xpp
