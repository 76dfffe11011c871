/*
 * Holds one array of values per thread, indexed directly by setting number and filled by
 * defaults() when the thread first uses it. Reads and writes check the number's range first, and
 * isLogicalSetting() decides both which entries start as false and which writes must end up
 * logical.
 */
#include "platform/value/settings.h"

#include <array>

#include "platform/value/value.h"

namespace xpp {

namespace {

bool isLogicalSetting(int n) {
    switch (n) {
        case SET_EXACT:
        case SET_FIXED:
        case SET_EXCLUSIVE:
        case SET_SOFTSEEK:
        case SET_UNIQUE:
        case SET_DELETED:
        case SET_CANCEL:
        case SET_CONSOLE:
        case SET_ALTERNATE:
        case SET_EXTRA:
        case SET_PRINTER:
        case SET_INSERT:
        case SET_CENTURY:
        case SET_LEXICAL:
        case SET_OPTIMIZE:
        case SET_RUSHMORE:
        case SET_SMARTFILTER:
            return true;
        default:
            return false;
    }
}

// Entries given no value here stay default-constructed. The loop has to run first, because the
// lines after it turn some of the logical settings on.
std::array<Value, SET_COUNT> defaults() {
    std::array<Value, SET_COUNT> s;
    for (int i = 1; i < SET_COUNT; ++i)
        if (isLogicalSetting(i)) s[i] = false;
    s[SET_DECIMALS] = 2;
    s[SET_DATEFORMAT] = "mm/dd/yyyy";
    s[SET_EPOCH] = 1900;
    s[SET_PATH] = "";
    s[SET_DEFAULT] = "";
    s[SET_EXCLUSIVE] = true;
    s[SET_CONSOLE] = true;
    s[SET_ALTFILE] = "";
    s[SET_EXTRAFILE] = "";
    s[SET_DEVICE] = "SCREEN";
    s[SET_CENTURY] = true;
    s[SET_COLLATION] = 2;
    s[SET_OPTIMIZE] = true;
    s[SET_RUSHMORE] = true;
    s[SET_SMARTFILTER] = true;
    return s;
}

// The settings are thread-wide by definition: each thread has its own set.
thread_local std::array<Value, SET_COUNT> tSettings = defaults();

}  // namespace

Value set(int n) {
    if (n <= 0 || n >= SET_COUNT) return {};
    return tSettings[n];
}

// The previous value comes back whether or not the new one is stored.
Value storeSetting(int n, const Value& v) {
    if (n <= 0 || n >= SET_COUNT) return {};
    Value old = tSettings[n];
    Value nv = v;
    // "on" and "Off" count too; other text leaves the setting alone.
    if (isLogicalSetting(n) && nv.isString()) {
        if (equalsIgnoreCase(nv.str(), "ON"))
            nv = true;
        else if (equalsIgnoreCase(nv.str(), "OFF"))
            nv = false;
        else
            return old;
    }
    if (isLogicalSetting(n) && !nv.isLogical()) return old;
    tSettings[n] = nv;
    return old;
}

// Other threads keep their values.
void resetSettings() {
    tSettings = defaults();
}

}  // namespace xpp
