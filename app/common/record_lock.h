// Record locks, appends, commits and record copies in the work areas of the calling thread.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy {

// Locks the current record of the current area: an attempt, a second one at once, then a RetryWait before
// the third and after it. True as soon as the engine's network-error flag is clear after an attempt; false
// after three refusals or when a run-time error breaks off. No message.
bool RecLock();

// Appends a blank record (locked and current) to the current area, with the attempts and waits of RecLock.
bool AddRec();

// What a command that changes a record says when another user holds it.
inline constexpr const char* kRecordLockedText = "Record is currently locked! Not updated.";

// RecLock for a command on the current record: when the lock is refused, the user is told kRecordLockedText
// (not at the end of file, where there is no record to hold, nor after a run-time error's break).
bool RecLockOrTell();

// AddRec likewise: a refused append tells the user kRecordLockedText.
bool AddRecOrTell();

// Commits the current area, then releases its locks, also when the commit raises (the error goes on).
void CommitUnlock();

// Commits every work area of the calling thread, then releases every lock in them, also when a commit raises
// (the error goes on).
void CommitUnlockAll();

// Copies the current record of area `cFileFrom` into the current record of area `cFileTo` (aliases; NIL for
// the current area), appending that record first when lAppend is true (NIL counts as false). Within one area
// every field is copied from the record that was current into the appended record, which stays current;
// between two areas the fields are matched by name and the others left alone. Neither locks nor commits.
// False when the append was refused (nothing is copied; the user is told kRecordLockedText) or a run-time
// error broke off the copy; false too, with a message and before anything is appended, when a target field
// cannot hold its value (FieldRefusal) or an open order of the target cannot make its key or FOR condition
// for the record (OrderRefusal).
bool CopyRec(const xpp::Value& cFileFrom, const xpp::Value& cFileTo, const xpp::Value& lAppend);

// The empty value of a field type: 0 for "N", "" for "C", "M" and any part of "C,M" (the empty text
// included), the empty date for "D", false for "L", NIL for anything else.
xpp::Value NilValue(const std::string& cType);

}  // namespace zy
