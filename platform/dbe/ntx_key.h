// Key bytes of NTX orders: how a value of each key type becomes the fixed-width key the file stores.
#pragma once

#include <string>

#include "platform/value/value.h"

namespace xpp {

class NtxKey {
  public:
    // Encodes `v` for a key of `type` ('C', 'N', 'D', 'L'), `length` bytes and `decimals`. Character keys
    // take text (memo text too), cut to `length` and, unless `prefix`, padded with blanks. Numbers are
    // written as STR(v, length, decimals) with leading blanks as '0'; a negative number's '-' becomes '0' and
    // every byte c then becomes 0x5C - c, so byte order is numeric order. Dates are DTOS() text (8 blanks
    // when empty); logicals 'T' or 'F'. False (out untouched) when the value's type does not fit the key
    // type.
    static bool encode(const Value& v, char type, int length, int decimals, bool prefix, std::string& out);

    // The numeric part alone. REQUIRES: length >= 1.
    static std::string number(double v, int length, int decimals);
    // DTOS() of a Julian day number (0: eight blanks).
    static std::string dateText(std::int32_t julianDay);

    // The keys a page of 1024 bytes holds for a key of `keySize` bytes, as Clipper computes it (an even
    // number, at least 2), and half of it (the minimum fill of a page that is not the root).
    static int maxItems(int keySize);
};

}  // namespace xpp
