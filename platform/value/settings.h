// The numbered per-thread settings: SET(n [, value]). Every thread starts from the platform's defaults.
// Conversions read them here; `set(n, value)` in platform/sys/settings.h also acts on what a setting selects.
#pragma once

#include "platform/value/value.h"

namespace xpp {

enum SetId {
    SET_EXACT = 1,       // logical, default .F.
    SET_FIXED = 2,       // logical
    SET_DECIMALS = 3,    // number, default 2
    SET_DATEFORMAT = 4,  // text, default "mm/dd/yyyy"
    SET_EPOCH = 5,       // number, default 1900
    SET_PATH = 6,        // text
    SET_DEFAULT = 7,     // text: default directory for relative file names, default ""
    SET_EXCLUSIVE = 8,   // logical, default .T.; "ON"/"OFF" accepted
    SET_SOFTSEEK = 9,    // logical
    SET_UNIQUE = 10,     // logical
    SET_DELETED = 11,    // logical: hide deleted records, default .F.
    SET_CANCEL = 12,     // logical
    SET_CONSOLE = 17,    // logical, default .T.
    SET_ALTERNATE = 18,  // logical
    SET_ALTFILE = 19,    // text: alternate file; third argument .F. creates it anew
    SET_DEVICE = 20,
    SET_EXTRA = 21,  // logical
    SET_EXTRAFILE = 22,
    SET_PRINTER = 23,    // logical
    SET_INSERT = 29,     // logical: insert mode of Get editing, default .F.
    SET_CENTURY = 40,    // logical, default .T.
    SET_COLLATION = 41,  // number, default 2
    SET_LEXICAL = 43,    // logical
    SET_OPTIMIZE = 48,
    SET_RUSHMORE = 49,
    SET_SMARTFILTER = 50,
    SET_COUNT = 51  // highest setting number + 1
};

// SET(n): the calling thread's value of setting n (NIL for an unknown number).
Value set(int n);

// Records the calling thread's value of setting n and returns the previous value, acting on nothing else
// (use `set(n, value)` to open the alternate file of setting 19). Logical settings accept "ON"/"OFF"; a value
// of the wrong type, or an unknown number, stores nothing.
Value storeSetting(int n, const Value& v);

// Restores every setting of the calling thread to the platform's defaults (tests).
void resetSettings();

}  // namespace xpp
