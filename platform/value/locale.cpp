/*
 * Answers locale item numbers with text. The number, currency and logical items are fixed strings,
 * while the date items ask dateLayout() on each call, so nothing is cached here.
 */
#include "platform/value/locale.h"

#include "platform/value/date.h"

namespace xpp {

std::string setLocale(int item) {
    switch (item) {
        case NLS_SDECIMAL:
            return ".";
        case NLS_STHOUSAND:
            return ",";
        case NLS_SCURRENCY:
            return "$";
        case NLS_SDATE:
            return dateLayout().separator;
        case NLS_IDATE: {
            // A first part that is neither D nor Y falls to "0".
            const char first = dateLayout().order[0];
            return first == 'D' ? "1" : (first == 'Y' ? "2" : "0");
        }
        case NLS_ICENTURY:
            return dateLayout().century ? "1" : "0";
        case NLS_STRUE:
            return "T";
        case NLS_SFALSE:
            return "F";
        default:
            return {};
    }
}

}  // namespace xpp
