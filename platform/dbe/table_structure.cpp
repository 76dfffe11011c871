/*
 * Turns a structure array into field descriptions, or raises an error at the first row that breaks
 * a rule. Each row goes through the same order of checks: its shape, its name, its type letter,
 * then length and decimals, which are either tested or replaced by the values the type fixes. The
 * list is returned only after the last row has passed, so a caller never gets part of a structure.
 */
#include "platform/dbe/table_structure.h"

#include <cmath>

#include "platform/dbe/identifier.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Carries the offending row as the error's argument. It does not return, so the checks that call
// it need no else branch.
[[noreturn]] void reject(int genCode, const std::string& description, const Value& row) {
    ErrorRef e = makeError(genCode, 0, description, "DBCREATE", Value::array({row}));
    e->subSystem = "DBFDBE";
    raiseFatal(e);
}

// Gives -1 for anything but a finite number from 0 to 1000000, and cuts off fractions (10.7 gives
// 10). The range is tested before the conversion because converting a double that does not fit an
// int is undefined.
int intOf(const Value& v) {
    if (!v.isNumber() || !std::isfinite(v.num())) return -1;
    double d = v.num();
    return d < 0 || d > 1e6 ? -1 : int(d);
}

}  // namespace

std::vector<FieldDesc> validateStructure(const Value& structure, std::string_view allowedTypes,
                                         bool visualFoxPro) {
    if (visualFoxPro) allowedTypes = "CNFDLMVQIBYT";
    if (!structure.isArray() || structure.arr()->empty()) {
        ErrorRef e = makeError(XPP_ERR_ARG_VALUE, 0, "A table needs at least one field", "DBCREATE");
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    std::vector<FieldDesc> out;
    // Starts at 1 for the delete flag in front of the fields, which leaves them 65534 bytes at
    // most.
    std::uint64_t recLen = 1;
    for (const Value& row : *structure.arr()) {
        if (!row.isArray() || row.arr()->size() < 3) reject(XPP_ERR_ARG_VALUE, "Invalid structure row", row);
        const Array& r = *row.arr();
        if (!r[0].isString()) reject(XPP_ERR_ARG_VALUE, "Invalid field name", row);
        std::string name = r[0].str();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The cut comes before the test for duplicates, so "CUSTOMERNAME" and "CUSTOMERNAMES"
        // clash: both become "CUSTOMERNA".
        if (name.size() > 10) name.resize(10);
        if (!isIdentifier(name)) reject(XPP_ERR_ARG_VALUE, "Invalid field name", row);
        name = upperAscii(name);
        for (const auto& f : out)
            if (f.name == name) reject(XPP_ERR_SYMBOL_USED, "Symbol is already in use", row);
        if (!r[1].isString() || r[1].str().empty())
            reject(XPP_ERR_FIELD_TYPE, "Invalid data type for database field", row);
        char type = upperAscii(r[1].str().substr(0, 1))[0];
        if (allowedTypes.find(type) == std::string_view::npos)
            reject(XPP_ERR_FIELD_TYPE, "Invalid data type for database field", row);
        // A bad length is only -1 for now, since types such as D and L replace it anyway. Decimals
        // are judged at once, so -1 is refused even for a type that sets them to 0; missing or nil
        // decimals count as 0.
        int len = intOf(r[2]);
        int dec = r.size() > 3 && !r[3].isNil() ? intOf(r[3]) : 0;
        if (dec < 0) reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
        FieldDesc f;
        f.name = name;
        f.type = type;
        // For these tables this is the limit that counts for C, ahead of the wider one in the
        // switch, and the only length check for V and Q.
        const bool inRecord = visualFoxPro && (type == 'C' || type == 'V' || type == 'Q');
        if (inRecord && (len < 1 || len > 254))
            reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
        switch (type) {
            case 'C':
                if (len < 1 || len > 65000)
                    reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
                dec = 0;
                break;
            case 'N':
            case 'F':
                // Decimals need two more positions, for the mark and a digit before it: length 5
                // allows up to 3 ("1.234"), length 2 allows none.
                if (len < 1 || len > 20 || (dec > 0 && dec > len - 2))
                    reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
                break;
            case 'D':
                len = 8;
                dec = 0;
                break;
            case 'L':
                len = 1;
                dec = 0;
                break;
            case 'M':
                len = visualFoxPro ? 4 : 10;
                dec = 0;
                break;
            case 'V':
                if (!visualFoxPro) len = 10;
                dec = 0;
                break;
            case 'Q':
                if (!visualFoxPro) reject(XPP_ERR_FIELD_TYPE, "Invalid data type for database field", row);
                dec = 0;
                break;
            case 'I':
                if ((len != 2 && len != 4 && len != 8) || (visualFoxPro && len != 4) || dec > 18)
                    reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
                break;
            case 'B':
                if (dec > 15) reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
                len = 8;
                break;
            case 'Y':
                len = 8;
                dec = 4;
                break;
            case 'T':
            case '@':
                len = 8;
                dec = 0;
                break;
            case '+':
                len = 4;
                dec = 0;
                f.autoIncrement = true;
                f.autoNext = 1;
                f.autoStep = 1;
                break;
            // Reached when `allowedTypes` admits a letter that has no rule above.
            default:
                reject(XPP_ERR_FIELD_TYPE, "Invalid data type for database field", row);
        }
        f.len = std::uint32_t(len);
        f.dec = std::uint32_t(dec);
        recLen += f.len;
        // Tested after each field, so the error carries the row that takes the record over the
        // limit.
        if (recLen > 65535) reject(XPP_ERR_FIELD_LEN, "Length of database field was exceeded", row);
        out.push_back(std::move(f));
    }
    if (out.size() > 2000) reject(XPP_ERR_ARG_VALUE, "Too many fields", structure);
    return out;
}

}  // namespace xpp
