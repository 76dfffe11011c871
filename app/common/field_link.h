// The data link of a browse column: reading and writing one field of a named work area.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace zy {

// A block for the field text `cFieldName` ("ALIAS->FIELD", or "FIELD" for the area current when it runs):
// evaluated without a value (or with NIL) it gives the field's value; with a value it calls WriteField with
// the field text and that value and gives its result. Its text form is
// "{|x| IIf(x==Nil,ALIAS->FIELD,WriteField('ALIAS->FIELD',x)) }". NIL when the alias or the field name is not
// an identifier.
xpp::Value EditBlock(const std::string& cFieldName);

// Writes `xValue` into the field named by `cField` ("ALIAS->FIELD", or "FIELD" in the current area) under a
// RecLock in that area, then commits and unlocks it there; the current area stays current. When the lock is
// refused nothing is written and the user is told "Record is currently locked! Not updated.". Returns xValue.
xpp::Value WriteField(const std::string& cField, const xpp::Value& xValue);

}  // namespace zy
