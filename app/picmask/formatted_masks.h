// Masks of texts with a fixed layout of digits and literals. Each lets digits in, keeps a literal only at
// its places and, except the postal codes, inserts the literal when a digit is typed where it belongs.
#pragma once

#include "platform/gui/xbp_sle.h"

namespace zy {

void SLEZip(int nKey, xpp::XbpSle& o);           // digits only
void SLEZipLong(int nKey, xpp::XbpSle& o);       // ddddd-dddd; the "-" is never inserted
void SLEPhone(int nKey, xpp::XbpSle& o);         // ddd-dddd
void SLETime(int nKey, xpp::XbpSle& o);          // dd:dd
void SLEPhonePerenth(int nKey, xpp::XbpSle& o);  // (ddd)ddd-dddd; "(" is also a first key
void SLEPhoneDash(int nKey, xpp::XbpSle& o);     // ddd-ddd-dddd
void SLESSnumber(int nKey, xpp::XbpSle& o);      // dd-dd-dddd

}  // namespace zy
