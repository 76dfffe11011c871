// Dates: Julian day numbers, DTOS/STOD, DTOC/CTOD under the thread's date format, epoch and century.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

Date makeDate(int year, int month, int day);  // the empty date when the day does not exist
void splitDate(Date d, int& year, int& month, int& day);  // REQUIRES: !d.empty()
bool validDate(int year, int month, int day);

Date today();                      // DATE()
std::string dtos(Date d);          // "YYYYMMDD"; eight blanks for the empty date
Date stod(std::string_view s);     // the empty date for text that is no date
std::string dtoc(Date d);          // under SET(4) (century per SET(40)); blanks with separators when empty
Date ctod(std::string_view s);     // under SET(4) and SET(5); text that is no date gives the empty date
int year(Date d);                  // 0 for the empty date
int month(Date d);
int day(Date d);
int dow(Date d);                   // 1 = Sunday; 0 for the empty date
std::string cdow(Date d);          // "Monday"; "" for the empty date
std::string cmonth(Date d);        // "January"; "" for the empty date
std::string timeText();            // TIME(): "hh:mm:ss"
double seconds();                  // SECONDS(): since midnight, with fractions

}  // namespace xpp
