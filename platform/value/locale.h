// SETLOCALE(n): locale items. 9, 10 and 11 follow the calling thread's date format (SET(4)).
#pragma once

#include <string>

namespace xpp {

enum LocaleItem {
    NLS_SDECIMAL = 3,   // "."
    NLS_STHOUSAND = 4,  // ","
    NLS_SCURRENCY = 5,  // "$"
    NLS_SDATE = 9,      // date separator of SET(4)
    NLS_IDATE = 10,     // "0" MDY, "1" DMY, "2" YMD
    NLS_ICENTURY = 11,  // "1" four-digit years
    NLS_STRUE = 16,     // "T"... yes letter
    NLS_SFALSE = 17,
};

std::string setLocale(int item);

}  // namespace xpp
