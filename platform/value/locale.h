// SETLOCALE(n): locale items. 9, 10 and 11 follow the calling thread's date format (SET(4)).
#pragma once

#include <string>

namespace xpp {

enum LocaleItem {
    NLS_SDECIMAL = 3,   // "."
    NLS_STHOUSAND = 4,  // ","
    NLS_SCURRENCY = 5,  // "$"
    NLS_SDATE = 9,      // date separator of SET(4): its first character that is no part letter; "" when none
    NLS_IDATE = 10,     // "0" MDY, "1" DMY, "2" YMD: by the first part of SET(4)
    NLS_ICENTURY =
        11,           // "1" when DTOC writes four-digit years (SET(4) has "yyyy" and SET(40) is on), else "0"
    NLS_STRUE = 16,   // "T": the text of true, also the yes letter
    NLS_SFALSE = 17,  // "F"
};

// "" for an item number not listed above.
std::string setLocale(int item);

}  // namespace xpp
