/*
 * Turns values into text, cuts comma lists into items and works out centred positions.
 */
#include "app/common/utilities.h"

#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

void Default(xpp::Value& x, const xpp::Value& xval) {
    if (x.isNil()) x = xval;
}

std::string Ntrim(const xpp::Value& nVal) {
    return xpp::ntrim(nVal);
}

xpp::Value XtoC(const xpp::Value& obj) {
    switch (obj.valtype()) {
        case 'N':
            return xpp::str(obj);
        case 'C':
            return obj.str();
        case 'D':
            return xpp::dtos(obj.date());
        case 'L':
            return obj.log() ? "Y" : "N";
        case 'M':
            return xpp::alltrim(obj.str());
        default:
            return {};
    }
}

std::vector<std::string> ListToArray(std::string_view cList) {
    std::vector<std::string> items;
    if (cList.find(',') == std::string_view::npos) {
        items.push_back(xpp::alltrim(cList));
        return items;
    }
    std::string rest(cList);
    // Each turn takes the text before the first comma and cuts it off together with the comma:
    // "a,,b," gives "a", "" and "b", then nothing is left and the loop ends. A rest of blanks
    // counts as empty too, so "a, " gives one item.
    while (!xpp::empty(xpp::Value(rest))) {
        const auto comma = rest.find(',');
        if (comma == std::string::npos) {
            items.push_back(xpp::alltrim(rest));
            break;
        }
        items.push_back(xpp::alltrim(std::string_view(rest).substr(0, comma)));
        rest.erase(0, comma + 1);
    }
    return items;
}

// A width of 300 in 1920 starts at 810; one of 500 in 300 starts at -100.
std::array<long, 2> CenterPos(const std::array<long, 2>& aSize, const std::array<long, 2>& aRefSize) {
    // Integer division truncates toward zero, as INT does.
    return {(aRefSize[0] - aSize[0]) / 2, (aRefSize[1] - aSize[1]) / 2};
}

}  // namespace zy
