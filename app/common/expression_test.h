// Test evaluation of typed expressions and the field lists of the table editor's dialogs.
#pragma once

#include <functional>
#include <string>

#include "platform/value/value.h"

namespace zy {

// Compiles and evaluates `cCondition` once in the current area and record (the value is not used). True when
// that raised no run-time error; otherwise says "Can't evaluate expression" (Errm) and gives false. The
// caller's error handler is in force again on return.
bool TestCondition(const std::string& cCondition);

// Adds one item per field of the current area, in field order, through `addItem` (a list box's addItem):
// the field name (lNoConvert true) or a key expression that turns the field into text (lNoConvert NIL or
// false: the name for text, STR(name,len,dec) for numbers, DTOS(name) for dates, IIF(name,'Y','N') for
// logicals, nothing for other values), followed by " [type,len,dec]".
void AddFields(const std::function<void(const std::string&)>& addItem, const xpp::Value& lNoConvert = {});

}  // namespace zy
