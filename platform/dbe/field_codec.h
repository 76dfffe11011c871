// Field values <-> their bytes in a DBF record (one field at a time), and memo references.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbe/field_desc.h"
#include "platform/value/value.h"

namespace xpp {

// True for fields whose data lives in the memo file (M, G, P, W, and V but the in-record V of Visual FoxPro).
bool isMemoField(const FieldDesc& f);

// True for the date-time fields T and @ (Julian day LE32, then milliseconds since midnight LE32).
bool isDateTimeField(const FieldDesc& f);

// Reads a non-memo field. Text as stored (C), numbers with the field's width and decimals (N, F, I, +, B, Y),
// dates (D; blanks or no valid date: empty), logicals (L), date-times (T, @; zero or no valid day: empty).
Value decodeField(const FieldDesc& f, const char* bytes);
// Writes a non-memo field. Raises genCode 62 for a value of the wrong type and 63 for a number that does not
// fit; nothing is written then. Text longer than the field is cut, shorter is blank-padded. T and @ take a
// date-time or a date (its midnight).
void encodeField(const FieldDesc& f, const Value& v, char* bytes);
// What writing `v` into the field would raise: 62 (wrong type), 63 (a number, date or time the field cannot
// hold), or 0 when it would be stored. Memo fields take text of any length.
int fieldFault(const FieldDesc& f, const Value& v);
// The bytes of the field in a new record (blanks; zeros for binary fields; an empty in-record V or Q).
void blankField(const FieldDesc& f, char* bytes);

// Fields in their record (`record` holds the delete flag at 0 and layout.recordLength bytes), with what
// Visual FoxPro keeps in `_NullFlags`: the value of an in-record V or Q field is as long as its length bit
// and last byte say. Other fields read as decodeField reads them; a NULL reads as the bytes stored.
Value decodeRecordField(const TableLayout& layout, const FieldDesc& f, const char* record);
// Whether field `f` of `record` holds NULL: its NULL bit is set in `_NullFlags`.
bool recordFieldIsNull(const TableLayout& layout, const FieldDesc& f, const char* record);
// Marks field `f` of `record` NULL (its bytes stay as they are); nothing for a field that may not hold NULL.
void markFieldNull(const TableLayout& layout, const FieldDesc& f, char* record);
// After `v` was written into field `f` of `record` (encodeField): the field is no longer NULL, and the length
// bit of an in-record V or Q field tells whether `v` is shorter than the field.
void markFieldWritten(const TableLayout& layout, const FieldDesc& f, const Value& v, char* record);
// The `_NullFlags` of a new record: no field NULL, every in-record V and Q empty.
void blankNullFlags(const TableLayout& layout, char* record);

// Memo references: 10 ASCII digits right-aligned (blanks = none) or, for 4-byte fields, LE32.
// The block named at `bytes` (0 for none: blanks, NULs or the number 0). False, with `block` 0, when the
// bytes are no reference: anything but one run of digits between blanks or NULs, or a number past 32 bits.
bool readMemoBlock(const FieldDesc& f, const char* bytes, std::uint32_t& block);
// As readMemoBlock, 0 for bytes that are no reference.
std::uint32_t memoBlock(const FieldDesc& f, const char* bytes);
void setMemoBlock(const FieldDesc& f, char* bytes, std::uint32_t block);

// Numbers as a DBF N field stores them: right-aligned in `len`, `dec` decimals, rounded half away from
// zero. False when the number does not fit (or is not finite).
bool formatNumber(double v, int len, int dec, std::string& out);
// Julian day numbers of the proleptic Gregorian calendar; 0 for a day that does not exist.
std::int32_t julianDay(int y, int m, int d);
void civilDate(std::int32_t jd, int& y, int& m, int& d);

}  // namespace xpp
