/*
 * Tests single template characters and edits texts by 1-based position, keeping no state between
 * calls.
 */
#include "app/picmask/sle_pic_text.h"

#include "platform/value/text.h"

namespace zy::slepic {

bool IsEmpty(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool IsInput(char m) {
    return m != '\0' && std::string("AXN9#LY!, ").find(m) != std::string::npos;
}

bool IsValuePosition(char m) {
    return m != '\0' && std::string(",#9AXLN!Y").find(m) != std::string::npos;
}

std::string WithFillAsZeros(const std::string& t, const std::string& fill, int length) {
    if (fill.empty()) return t;
    // The larger of the two lengths keeps padr from cutting a longer text. With fill "*" and
    // length 5, "**5" becomes "**5**" and then "005**".
    std::string r = xpp::padr(t, std::max<long>(length, long(t.size())), fill[0]);
    for (char& c : r) {
        if (c != fill[0]) break;
        c = '0';
    }
    return r;
}

std::string ReplaceAt(const std::string& t, int p, int count, const std::string& with) {
    if (p < 1) p = 1;
    if (p > int(t.size())) return t + with;
    // A count that reaches past the end leaves no tail; substr would throw for a start beyond the
    // size.
    return t.substr(0, p - 1) + with +
           (p - 1 + count < int(t.size()) ? t.substr(p - 1 + count) : std::string());
}

}  // namespace zy::slepic
