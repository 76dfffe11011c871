// Dates: Julian day numbers, DTOS/STOD, DTOC/CTOD under the thread's date format, epoch and century.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace xpp {

// The layout of the calling thread's date format (SET(4)): the order of its parts ('M', 'D', 'Y'), its
// separator (the first character that is no part letter; "" when there is none) and whether years are written
// with four digits: the format has "yyyy" and SET(40) is on. With century off a "yyyy" format is written and
// read with two-digit years ("mm/dd/yyyy" writes "03/15/24"); a "yy" format always has two-digit years.
struct DateLayout {
    char order[3] = {'M', 'D', 'Y'};
    std::string separator;
    bool century = true;
};
DateLayout dateLayout();

Date makeDate(int year, int month, int day);  // the empty date when the day does not exist (years 1..9999)
void splitDate(Date d, int& year, int& month, int& day);  // REQUIRES: !d.empty()
bool validDate(int year, int month, int day);

Date today();              // DATE()
std::string dtos(Date d);  // "YYYYMMDD"; eight blanks for the empty date
// Writes dtos(d) into `out` (8 bytes) without allocating; false (out unspecified) for a year outside 0..9999,
// which dtos() writes with another width.
bool writeDtos(Date d, char* out);
Date stod(std::string_view s);  // reads the first 8 characters; the empty date when they are no date
std::string dtoc(Date d);       // under SET(4) (century per SET(40)); blanks with separators when empty
// CTOD: the numbers of the text in the order of SET(4), separated by any characters other than digits and
// letters (a format without separator also reads the digits by its field widths). A year written with one or
// two digits lies in the 100 years from SET(5) (epoch 1990: "89" is 2089, "90" 1990); three or four digits
// are the year itself. Text with a letter, a missing part or a day that does not exist gives the empty date.
Date ctod(std::string_view s);
int year(Date d);  // 0 for the empty date
int month(Date d);
int day(Date d);
int dow(Date d);             // 1 = Sunday; 0 for the empty date
std::string cdow(Date d);    // "Monday"; "" for the empty date
std::string cmonth(Date d);  // "January"; "" for the empty date
std::string timeText();      // TIME(): "hh:mm:ss"
// A date-time as text: dtoc() of its day, a blank, then "hh:mm:ss" of its time (milliseconds not shown);
// the empty date-time gives the empty date's text, a blank and eight blanks.
std::string dateTimeText(DateTime t);
// "hh:mm:ss" of a time of day in milliseconds (0..86,399,999); eight blanks for the empty date-time.
std::string clockText(DateTime t);
double seconds();  // SECONDS(): since midnight, with fractions

}  // namespace xpp
